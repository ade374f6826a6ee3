#pragma once

#include "Client/TonePlayer.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace tavelin {

/// The samples a tone player hands to the sound server for one sound: its loop played the
/// asked number of times, the same sample on each channel of interleaved stereo frames, at
/// a volume that moves towards the one asked for without steps, so a change never clicks.
class ToneLoopWriter {
public:
    static constexpr int channels = 2;
    static constexpr int sampleRate = 44100;

    /// Starts at the beginning of the sound, at `volume`.
    ToneLoopWriter(const TonePlayer::Sound& sound, float volume);

    /// Frames still to write.
    std::size_t remaining() const { return total_ - position_; }

    /// Writes the next frames, at most `frames` and at most what remains, into `out`
    /// (`channels` floats a frame), moving the volume towards `volume`; the number written.
    std::size_t write(float* out, std::size_t frames, float volume);

private:
    std::shared_ptr<const std::vector<float>> loop_;
    std::size_t total_ = 0;
    std::size_t position_ = 0;
    float applied_ = 0.0f;
};

} // namespace tavelin
