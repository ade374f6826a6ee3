#include "Client/FitTestTone.h"

#include "Client/FitToneLoop.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

FitTestTone::FitTestTone(Clock& clock, TonePlayer player,
                         std::function<std::shared_ptr<const std::vector<float>>()> loop)
    : clock_(clock), player_(std::move(player)),
      loop_(loop ? std::move(loop) : &FitToneLoop::shared) {}

FitTestTone::~FitTestTone() {
    stop();
}

void FitTestTone::start(std::optional<QString> sink) {
    stop();
    setVolume(0.0f);
    const std::uint64_t generation = fade_.start();
    std::optional<QString> error = QStringLiteral("no sound player");
    if (player_.play) {
        const auto g = std::weak_ptr<char>(lifetime_);
        error = player_.play(TonePlayer::Sound{loop_(), repeats, std::move(sink)},
                             [this, g, generation](const QString& description) {
                                 if (stillCurrent(g, generation)) {
                                     failed(description);
                                 }
                             });
    }
    if (error) {
        fade_.cancel();
        DiagnosticLog::write(QStringLiteral("fit"), [&] {
            return QStringLiteral("could not start the test sound: ") + *error;
        });
        return;
    }
    runFade(generation);
}

void FitTestTone::failed(const QString& description) {
    // The sound server gave up on the stream: nothing plays, so the fade has nothing to do.
    fade_.cancel();
    if (player_.stop) {
        player_.stop();
    }
    DiagnosticLog::write(QStringLiteral("fit"), [&] {
        return QStringLiteral("could not start the test sound: ") + description;
    });
}

QCoro::Task<> FitTestTone::runFade(std::uint64_t generation) {
    const std::weak_ptr<char> g = lifetime_;
    // Every step looks again: a stopped or newer tone must not have its volume changed.
    for (int step = 1; step <= fadeSteps; ++step) {
        co_await clock_.sleep(fadeInStep);
        if (!stillCurrent(g, generation)) {
            co_return;
        }
        setVolume(float(step) / float(fadeSteps));
    }
    co_await clock_.sleep(hold);
    for (int k = fadeSteps - 1; k >= 0; --k) {
        if (!stillCurrent(g, generation)) {
            co_return;
        }
        setVolume(float(k) / float(fadeSteps));
        co_await clock_.sleep(fadeOutStep);
    }
    if (stillCurrent(g, generation)) {
        stop();
    }
}

void FitTestTone::setVolume(float volume) {
    if (player_.setVolume) {
        player_.setVolume(volume);
    }
}

void FitTestTone::stop() {
    fade_.cancel();
    if (player_.stop) {
        player_.stop();
    }
}

} // namespace tavelin
