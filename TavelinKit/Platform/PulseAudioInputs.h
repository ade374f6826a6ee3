#pragma once

#include "Automation/AudioInputDevice.h"

#include <QByteArray>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tavelin {

class PulseConnection;

/// The sound server's recording devices (its sources, without the monitors of outputs),
/// its default source, and setting the default source. Each call asks the server afresh
/// and waits at most `timeout`; no answer reads as no device and a failed switch.
class PulseAudioInputs {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{1000};

    /// `server` as for the sound server's clients; empty means the user's usual server.
    explicit PulseAudioInputs(QByteArray server = {},
                              std::chrono::milliseconds timeout = defaultTimeout);
    ~PulseAudioInputs();
    PulseAudioInputs(const PulseAudioInputs&) = delete;
    PulseAudioInputs& operator=(const PulseAudioInputs&) = delete;

    /// The default source, unless there is none or it is an output's monitor.
    std::optional<AudioInputDevice> defaultInput();
    /// Every source that is not a monitor, in the server's order.
    std::vector<AudioInputDevice> allInputs();
    /// Makes the source with the device's id the default; true when the server agreed.
    bool setDefaultInput(const AudioInputDevice& device);

    /// Whether a source with these properties is part of the computer: on its PCI or
    /// platform bus, or said to be internal, and never on Bluetooth or USB.
    static bool isBuiltIn(const QByteArray& bus, const QByteArray& formFactor);

    /// The process-wide instance on the user's usual server.
    static PulseAudioInputs& shared();

private:
    std::unique_ptr<PulseConnection> connection_;
};

} // namespace tavelin
