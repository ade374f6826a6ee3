#pragma once

#include "Client/TaskSlot.h"
#include "Client/TonePlayer.h"
#include "Support/Clock.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace tavelin {

/// The sound of the ear-tip fit test: the shared loop played five times (10 s) through a
/// `TonePlayer`, faded in over 0.2 s, held, and faded out over the last 0.3 s, then stopped.
/// Lives on the main thread; its fade runs on the given clock.
class FitTestTone {
public:
    static constexpr int repeats = 5;
    static constexpr int fadeSteps = 10;
    static constexpr std::chrono::milliseconds fadeInStep{20};
    static constexpr std::chrono::milliseconds hold{9500};
    static constexpr std::chrono::milliseconds fadeOutStep{30};

    /// `loop` gives the samples when a tone first starts; by default the shared loop.
    FitTestTone(Clock& clock, TonePlayer player,
                std::function<std::shared_ptr<const std::vector<float>>()> loop = {});
    ~FitTestTone();
    FitTestTone(const FitTestTone&) = delete;
    FitTestTone& operator=(const FitTestTone&) = delete;

    /// Stops what plays, then plays the tone on `sink` (absent: the default output).
    /// Never fails towards the caller: a sound that cannot play writes one line.
    void start(std::optional<QString> sink = std::nullopt);
    /// Stops at once; harmless when nothing plays.
    void stop();
    /// Whether the fade of a playing tone is under way.
    bool isPlaying() const { return fade_.running(); }

private:
    QCoro::Task<> runFade(std::uint64_t generation);
    void failed(const QString& description);
    void setVolume(float volume);
    bool stillCurrent(const std::weak_ptr<char>& g, std::uint64_t generation) const {
        return !g.expired() && fade_.isCurrent(generation);
    }

    std::shared_ptr<char> lifetime_ = std::make_shared<char>();
    Clock& clock_;
    TonePlayer player_;
    std::function<std::shared_ptr<const std::vector<float>>()> loop_;
    TaskSlot fade_;
};

} // namespace tavelin
