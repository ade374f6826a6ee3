#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavelin {

/// Where the fit-test tone meets the sound server. `real()` plays through the sound server;
/// tests put their own functions in its place and record what was asked of them.
struct TonePlayer {
    struct Sound {
        /// One channel's samples at 44100 Hz; every channel of the stereo output gets them.
        std::shared_ptr<const std::vector<float>> loop;
        /// How many times the loop plays back to back.
        int repeats = 1;
        /// The output to play on; absent for the default output.
        std::optional<QString> sink;
    };
    /// Called on the main thread, at most once per `play`, when the sound could not be
    /// played after all; never after a `stop`.
    using Failed = std::function<void(const QString& description)>;

    /// Starts playing and returns at once: a description of what went wrong when it cannot
    /// even start, otherwise nothing (a later failure goes to `failed`). Plays at the volume
    /// last set. Replaces what played before.
    std::function<std::optional<QString>(Sound sound, Failed failed)> play;
    /// The playback volume from 0 (silent) to 1 (the samples as they are).
    std::function<void(float volume)> setVolume;
    /// Stops at once; harmless when nothing plays.
    std::function<void()> stop;

    /// The player on the sound server, made by the platform layer.
    static TonePlayer real();
};

} // namespace tavelin
