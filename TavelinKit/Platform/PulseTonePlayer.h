#pragma once

#include "Client/TonePlayer.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace tavelin {

/// Plays a looped sound as a playback stream on the sound server (PulseAudio, or PipeWire's
/// PulseAudio service), from a mainloop thread of its own that starts with the first sound.
///
/// Nothing here waits for the server: the connection and the stream come up in the
/// background, the samples are written from the server's write requests on that thread,
/// and a failure on the way is reported through the sound's callback on the main thread.
/// The main thread only takes the mainloop's lock for a moment to start or stop a stream.
class PulseTonePlayer {
public:
    /// `server` is a server address such as "unix:/run/user/1000/pulse/native"; empty means
    /// the user's usual server. A server is never started.
    explicit PulseTonePlayer(QByteArray server = {});
    ~PulseTonePlayer();
    PulseTonePlayer(const PulseTonePlayer&) = delete;
    PulseTonePlayer& operator=(const PulseTonePlayer&) = delete;

    /// The operations of `TonePlayer`; call them on the main thread.
    std::optional<QString> play(TonePlayer::Sound sound, TonePlayer::Failed failed);
    void setVolume(float volume);
    void stop();

    /// The player's operations as a `TonePlayer` that keeps it alive.
    static TonePlayer asTonePlayer(std::shared_ptr<PulseTonePlayer> player);

private:
    struct Playing;

    static void onContextState(pa_context* context, void* userdata);
    static void onStreamState(pa_stream* stream, void* userdata);
    static void onWrite(pa_stream* stream, size_t bytes, void* userdata);

    // All of these run with the mainloop's lock held.
    void connectStream();
    void dropStream();
    void dropContext();
    void reportFailure(const QString& description);
    void write(size_t bytes);

    QByteArray server_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::unique_ptr<Playing> playing_;
    /// The volume asked for; the written samples move towards it without steps.
    std::atomic<float> volume_{0.0f};
    /// Counts sounds, so a failure report queued for an earlier sound is dropped.
    std::atomic<std::uint64_t> generation_{0};
    /// Failure reports reach the main thread through this object's event queue.
    QObject mainThread_;
};

} // namespace tavelin
