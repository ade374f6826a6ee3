#include "Client/ToneLoopWriter.h"

#include <algorithm>

namespace tavelin {

namespace {

/// The largest volume change from one sample to the next: a full swing takes 10 ms, so a
/// fade step never clicks.
constexpr float volumeSlew = 1.0f / (0.010f * float(ToneLoopWriter::sampleRate));

} // namespace

ToneLoopWriter::ToneLoopWriter(const TonePlayer::Sound& sound, float volume)
    : loop_(sound.loop),
      total_(loop_ && sound.repeats > 0 ? loop_->size() * std::size_t(sound.repeats) : 0),
      applied_(volume) {}

std::size_t ToneLoopWriter::write(float* out, std::size_t frames, float volume) {
    const std::size_t count = std::min(frames, remaining());
    if (count == 0) {
        return 0;
    }
    const std::vector<float>& loop = *loop_;
    for (std::size_t i = 0; i < count; ++i) {
        applied_ += std::clamp(volume - applied_, -volumeSlew, volumeSlew);
        const float sample = loop[(position_ + i) % loop.size()] * applied_;
        for (int c = 0; c < channels; ++c) {
            *out++ = sample;
        }
    }
    position_ += count;
    return count;
}

} // namespace tavelin
