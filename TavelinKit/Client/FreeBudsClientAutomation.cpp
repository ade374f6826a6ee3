// The pause and resume tasks of the wear rules, and the pause at the end of a sleep plan.

#include "Client/FreeBudsClient.h"

#include "Automation/ComputerPlaybackPause.h"
#include "Automation/ComputerPlaybackResume.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"
#include "Support/Completion.h"
#include "Support/InterruptibleSleep.h"

namespace tavelin {

namespace {

using namespace std::chrono_literals;

/// The wait after the Play/Pause key before the pause looks at what it did.
constexpr std::chrono::milliseconds verifyPauseAfter = 700ms;

QCoro::Task<> sleepOn(std::shared_ptr<InterruptibleSleep> sleeper,
                      std::chrono::milliseconds duration) {
    co_await sleeper->sleep(duration);
}

} // namespace

std::function<std::optional<bool>()> FreeBudsClient::earbudsStreaming() const {
    return [this, g = guard()]() -> std::optional<bool> {
        if (gone(g)) {
            return std::nullopt;
        }
        return computerIsStreaming_;
    };
}

QStringList FreeBudsClient::playingBundles() const {
    return audioSnapshot ? audioSnapshot(deviceName_).music() : QStringList{};
}

void FreeBudsClient::pauseMusic() {
    const QStringList bundles = playingBundles();
    const bool allowKey = computerIsStreaming_ == true;
    auto done = std::make_shared<Completion>();
    // An older pause task keeps running; the later one to finish writes its record last.
    pauseTask_ = done;
    runPause(bundles, deviceName_, allowKey, std::move(done));
}

QCoro::Task<> FreeBudsClient::runPause(QStringList bundles, QString deviceName, bool allowKey,
                                       std::shared_ptr<Completion> done) {
    const auto g = guard();
    const ComputerPlayback::PausedMedia record = co_await ComputerPlayback::pause(
        bundles, deviceName, allowKey, verifyPauseAfter, earbudsStreaming(),
        ComputerPlayback::PlaybackTiming::on(clock_));
    if (!gone(g)) {
        pausedMedia_ = record;
        if (!record.isEmpty()) {
            qCInfo(lcClient, "paused the computer's music (earbud removed): players %s, key %d",
                   qPrintable(record.players.join(QLatin1Char(','))), int(record.byKey));
            DiagnosticLog::write(QStringLiteral("pause"), [&] {
                return QStringLiteral("paused: by name [") + LogFormat::list(record.players) +
                       QStringLiteral("], by key ") + LogFormat::boolean(record.byKey);
            });
        } else {
            // Nothing to resume later.
            playbackPolicy_.pausedAt.reset();
            if (allowKey) {
                askForPlaybackControlIfNeeded();
            }
            qCInfo(lcClient, "could not pause the computer's music (playing: %s)",
                   qPrintable(bundles.join(QLatin1Char(','))));
            DiagnosticLog::write(QStringLiteral("pause"), [&] {
                return QStringLiteral("could not pause [") + LogFormat::list(bundles) +
                       QStringLiteral("]; media key allowed: ") +
                       LogFormat::boolean(canControlPlayback_ && canControlPlayback_());
            });
        }
    }
    done->finish();
}

void FreeBudsClient::cancelResume() {
    resumeTask_.cancel();
    if (const auto sleeper = std::exchange(resumeSleeper_, nullptr)) {
        sleeper->interrupt();
    }
}

void FreeBudsClient::resumeMusic() {
    cancelResume();
    const std::uint64_t generation = resumeTask_.start();
    resumeSleeper_ = std::make_shared<InterruptibleSleep>(clock_);
    runResume(generation, pauseTask_, resumeSleeper_);
}

QCoro::Task<> FreeBudsClient::runResume(std::uint64_t generation, std::shared_ptr<Completion> pause,
                                        std::shared_ptr<InterruptibleSleep> sleeper) {
    const auto g = guard();
    // A pause still verifying decides what there is to resume.
    if (pause) {
        co_await pause->wait();
        if (gone(g)) {
            co_return;
        }
    }
    if (!resumeTask_.isCurrent(generation)) {
        co_return;
    }
    if (!wear_.anyInEar()) {
        // The pause stays pending: a later return within the window still resumes.
        DiagnosticLog::write(QStringLiteral("resume"), [] {
            return QStringLiteral("an earbud is out again: kept the music paused");
        });
        resumeTask_.finished(generation);
        co_return;
    }
    playbackPolicy_.pausedAt.reset();
    ComputerPlayback::PausedMedia fresh;
    fresh.pausedAt = stampNow();
    const ComputerPlayback::PausedMedia record = std::exchange(pausedMedia_, fresh);
    if (record.isEmpty()) {
        resumeTask_.finished(generation);
        co_return;
    }
    QStringList others;
    for (const QString& bundle : playingBundles()) {
        if (!record.bundles.contains(bundle)) {
            others << bundle;
        }
    }
    if (!others.isEmpty()) {
        // Something the automation did not pause plays now; starting the old media too
        // would play both.
        qCInfo(lcClient, "did not resume: %s is playing",
               qPrintable(others.join(QLatin1Char(','))));
        DiagnosticLog::write(QStringLiteral("resume"), [&] {
            return QStringLiteral("did not resume: [") + LogFormat::list(others) +
                   QStringLiteral("] is playing");
        });
        resumeTask_.finished(generation);
        co_return;
    }

    ComputerPlayback::PlaybackTiming timing = ComputerPlayback::PlaybackTiming::on(clock_);
    timing.sleep = [sleeper](std::chrono::milliseconds duration) {
        return sleepOn(sleeper, duration);
    };
    co_await ComputerPlayback::resume(record, deviceName_, stampNow(), earbudsStreaming(),
                                      std::move(timing));
    if (gone(g)) {
        co_return;
    }
    qCInfo(lcClient, "resumed the computer's music (an earbud is back in)");
    DiagnosticLog::write(QStringLiteral("resume"), [&] {
        return QStringLiteral("resumed: by name [") + LogFormat::list(record.players) +
               QStringLiteral("], by key ") + LogFormat::boolean(record.byKey);
    });
    resumeTask_.finished(generation);
}

QCoro::Task<> FreeBudsClient::pauseComputerSoundForSleep() {
    // The record is dropped: a sleep plan's pause is never resumed.
    (void)co_await ComputerPlayback::pause(
        playingBundles(), deviceName_, computerIsStreaming_ == true, verifyPauseAfter,
        earbudsStreaming(), ComputerPlayback::PlaybackTiming::on(clock_));
}

} // namespace tavelin
