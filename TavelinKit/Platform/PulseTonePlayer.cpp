#include "Platform/PulseTonePlayer.h"

#include "Client/ToneLoopWriter.h"

#include <QMetaObject>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tavelin {

namespace {

constexpr pa_sample_spec sampleSpec{PA_SAMPLE_FLOAT32NE, ToneLoopWriter::sampleRate,
                                    ToneLoopWriter::channels};
/// What the server keeps queued: short, so a volume change is heard within this time.
constexpr pa_usec_t queuedSound = 60 * PA_USEC_PER_MSEC;

QString serverError(pa_context* context) {
    return QString::fromUtf8(
        pa_strerror(context != nullptr ? pa_context_errno(context) : PA_ERR_UNKNOWN));
}

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

} // namespace

struct PulseTonePlayer::Playing {
    TonePlayer::Sound sound;
    TonePlayer::Failed failed;
    std::uint64_t generation = 0;
    /// What goes to the stream, from the stream's start.
    std::optional<ToneLoopWriter> writer;
};

PulseTonePlayer::PulseTonePlayer(QByteArray server) : server_(std::move(server)) {}

PulseTonePlayer::~PulseTonePlayer() {
    if (loop_ == nullptr) {
        return;
    }
    {
        const LoopLock lock(loop_);
        playing_.reset();
        dropStream();
        dropContext();
    }
    // Joins the thread: no callback runs after this, so none reaches a dead object.
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

std::optional<QString> PulseTonePlayer::play(TonePlayer::Sound sound, TonePlayer::Failed failed) {
    if (!sound.loop || sound.loop->empty() || sound.repeats < 1) {
        return QStringLiteral("there is no sound to play");
    }
    if (loop_ == nullptr) {
        loop_ = pa_threaded_mainloop_new();
        if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
            if (loop_ != nullptr) {
                pa_threaded_mainloop_free(loop_);
                loop_ = nullptr;
            }
            return QStringLiteral("the sound server's connection could not be started");
        }
    }
    const LoopLock lock(loop_);
    dropStream();
    playing_ = std::make_unique<Playing>();
    playing_->sound = std::move(sound);
    playing_->failed = std::move(failed);
    playing_->generation = ++generation_;

    if (context_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY) {
        connectStream();
        return std::nullopt;
    }
    // A connection that broke, or that still has not come up (a server that does not
    // answer), is replaced; the stream follows once the new one is ready.
    dropContext();
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Tavelin");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Tavelin", properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        playing_.reset();
        return QStringLiteral("the sound server's connection could not be made");
    }
    pa_context_set_state_callback(context_, &PulseTonePlayer::onContextState, this);
    if (pa_context_connect(context_, server_.isEmpty() ? nullptr : server_.constData(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        const QString error = serverError(context_);
        ++generation_; // the caller hears of it here, not from a queued report too
        playing_.reset();
        dropContext();
        return error;
    }
    return std::nullopt;
}

void PulseTonePlayer::setVolume(float volume) {
    volume_.store(std::clamp(volume, 0.0f, 1.0f));
}

void PulseTonePlayer::stop() {
    if (loop_ == nullptr) {
        return;
    }
    const LoopLock lock(loop_);
    ++generation_;
    playing_.reset();
    // Disconnecting drops what the server still holds of the stream: the sound ends now.
    dropStream();
}

TonePlayer PulseTonePlayer::asTonePlayer(std::shared_ptr<PulseTonePlayer> player) {
    TonePlayer out;
    out.play = [player](TonePlayer::Sound sound, TonePlayer::Failed failed) {
        return player->play(std::move(sound), std::move(failed));
    };
    out.setVolume = [player](float volume) { player->setVolume(volume); };
    out.stop = [player] { player->stop(); };
    return out;
}

TonePlayer TonePlayer::real() {
    return PulseTonePlayer::asTonePlayer(std::make_shared<PulseTonePlayer>());
}

// ---- On the mainloop thread, or with its lock held ----

void PulseTonePlayer::onContextState(pa_context* context, void* userdata) {
    auto* self = static_cast<PulseTonePlayer*>(userdata);
    if (context != self->context_) {
        return;
    }
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (self->playing_ && self->stream_ == nullptr) {
            self->connectStream();
        }
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        self->dropStream();
        self->reportFailure(serverError(context));
        break;
    default:
        break;
    }
}

void PulseTonePlayer::onStreamState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<PulseTonePlayer*>(userdata);
    if (stream != self->stream_) {
        return;
    }
    const pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
        const QString error = serverError(self->context_);
        self->dropStream();
        self->reportFailure(error);
    }
}

void PulseTonePlayer::onWrite(pa_stream* stream, size_t bytes, void* userdata) {
    auto* self = static_cast<PulseTonePlayer*>(userdata);
    if (stream == self->stream_) {
        self->write(bytes);
    }
}

void PulseTonePlayer::connectStream() {
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Ear-tip fit test");
    stream_ =
        pa_stream_new_with_proplist(context_, "Ear-tip fit test", &sampleSpec, nullptr, properties);
    pa_proplist_free(properties);
    if (stream_ == nullptr) {
        reportFailure(serverError(context_));
        return;
    }
    playing_->writer.emplace(playing_->sound, volume_.load());
    pa_stream_set_state_callback(stream_, &PulseTonePlayer::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseTonePlayer::onWrite, this);
    pa_buffer_attr attributes;
    std::memset(&attributes, 0xFF, sizeof attributes); // (uint32_t)-1: the server chooses
    attributes.tlength = static_cast<uint32_t>(pa_usec_to_bytes(queuedSound, &sampleSpec));
    const std::optional<QString>& sink = playing_->sound.sink;
    const QByteArray sinkName = sink ? sink->toUtf8() : QByteArray();
    if (pa_stream_connect_playback(stream_, sink ? sinkName.constData() : nullptr, &attributes,
                                   PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        const QString error = serverError(context_);
        dropStream();
        reportFailure(error);
    }
}

void PulseTonePlayer::write(size_t bytes) {
    if (!playing_ || !playing_->writer) {
        return;
    }
    ToneLoopWriter& writer = *playing_->writer;
    constexpr std::size_t frameBytes = sizeof(float) * ToneLoopWriter::channels;
    const std::size_t frames = std::min(bytes / frameBytes, writer.remaining());
    if (frames == 0) {
        // Everything is out; the stream runs dry until the owner stops it.
        return;
    }
    void* buffer = nullptr;
    size_t size = frames * frameBytes;
    if (pa_stream_begin_write(stream_, &buffer, &size) < 0 || buffer == nullptr) {
        return;
    }
    const std::size_t count = writer.write(static_cast<float*>(buffer),
                                           std::min(frames, size / frameBytes), volume_.load());
    pa_stream_write(stream_, buffer, count * frameBytes, nullptr, 0, PA_SEEK_RELATIVE);
}

void PulseTonePlayer::dropStream() {
    if (stream_ == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

void PulseTonePlayer::dropContext() {
    if (context_ == nullptr) {
        return;
    }
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseTonePlayer::reportFailure(const QString& description) {
    if (!playing_) {
        return;
    }
    const std::unique_ptr<Playing> failedSound = std::move(playing_);
    TonePlayer::Failed failed = failedSound->failed;
    const std::uint64_t generation = failedSound->generation;
    if (!failed) {
        return;
    }
    QMetaObject::invokeMethod(
        &mainThread_,
        [this, failed = std::move(failed), generation, description] {
            // A stop or a newer sound since then makes the report stale.
            if (generation == generation_.load()) {
                failed(description);
            }
        },
        Qt::QueuedConnection);
}

} // namespace tavelin
