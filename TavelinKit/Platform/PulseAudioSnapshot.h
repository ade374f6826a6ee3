#pragma once

#include "Automation/AudioFacts.h"

#include <QByteArray>

#include <chrono>
#include <memory>
#include <optional>

namespace tavelin {

/// Reads the sound server's default output and its streams (PulseAudio, or PipeWire's
/// PulseAudio service). One connection is kept on a mainloop thread of its own and opened
/// again after it breaks; every read asks the server afresh and waits at most `timeout` in
/// all, so a stuck server cannot hold the caller for long. A server is never started.
class PulseAudioSnapshot {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{1000};

    /// `server` is a server address such as "unix:/run/user/1000/pulse/native"; empty means
    /// the user's usual server.
    explicit PulseAudioSnapshot(QByteArray server = {},
                                std::chrono::milliseconds timeout = defaultTimeout);
    ~PulseAudioSnapshot();
    PulseAudioSnapshot(const PulseAudioSnapshot&) = delete;
    PulseAudioSnapshot& operator=(const PulseAudioSnapshot&) = delete;

    /// What the server says now; absent when no server answered in time. Safe to call from
    /// any thread; reads run one at a time.
    std::optional<MacPlayback::AudioFacts> read();

    /// The process-wide instance on the user's usual server.
    static PulseAudioSnapshot& shared();

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace tavelin
