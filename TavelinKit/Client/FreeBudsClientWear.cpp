#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <cmath>

namespace tavelin {

void FreeBudsClient::pollWear() {
    using namespace std::chrono_literals;
    if (status_ != Status::connected || autoPause_ != true || !transport_) {
        return;
    }
    // Poll often while something could need a pause or resume soon, rarely otherwise.
    const bool pending = playbackPolicy_.pausedAt.has_value() || !pausedMedia_.isEmpty();
    std::chrono::milliseconds fallback = 4950ms;
    if (!computerIsStreaming_) {
        // The earbuds have not said whether this computer streams: look at its audio.
        const bool playing = audioSnapshot && !audioSnapshot(deviceName_).music().isEmpty();
        fallback = playing ? 750ms : 4950ms;
    }
    std::chrono::milliseconds interval = 4950ms;
    if (computerIsStreaming_ == true || pending) {
        interval = 750ms;
    } else if (!computerIsStreaming_) {
        interval = fallback;
    }
    const auto t = now();
    if (lastWearPoll_ && t - *lastWearPoll_ < interval) {
        return;
    }
    lastWearPoll_ = t;
    const HuaweiPacket read = HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4});
    const auto transport = transport_;
    (void)transport->send(read.encoded()); // no packet line; a failed send is ignored
}

void FreeBudsClient::applyWear(const HuaweiPacket& packet) {
    wearKnownSinceOpen_ = true;
    WearState next = wear_;
    next.update(packet);
    if (next == wear_ && wearSeen_) {
        return;
    }
    wearSeen_ = true;
    publish(wear_, next);
    publish(inEar_, std::optional(next.anyInEar()));
    if (next.anyInEar() && findingSide_) {
        DiagnosticLog::write(QStringLiteral("find"), [] {
            return QStringLiteral("an earbud went into an ear: stopping the sound");
        });
        stopFindingEarbud();
    }
    qCInfo(lcClient, "wear: left %s right %s (case: %s/%s)", next.leftInEar ? "in" : "out",
           next.rightInEar ? "in" : "out", next.leftInCase ? "true" : "false",
           next.rightInCase ? "true" : "false");
    DiagnosticLog::write(QStringLiteral("wear"), [&] {
        return QStringLiteral("left %1, right %2, case %3%4")
            .arg(next.leftInEar ? QStringLiteral("in") : QStringLiteral("out"),
                 next.rightInEar ? QStringLiteral("in") : QStringLiteral("out"),
                 next.leftInCase ? QStringLiteral("L") : QStringLiteral("-"),
                 next.rightInCase ? QStringLiteral("R") : QStringLiteral("-"));
    });
    handleWearChange();
}

bool FreeBudsClient::resumeOnReinsert() const {
    return settings_->boolValue(resumeOnReinsertKey, true);
}

void FreeBudsClient::handleWearChange() {
    const int count = int{wear_.leftInEar} + int{wear_.rightInEar};
    const bool reinsert = resumeOnReinsert();
    const auto now = stampNow();
    const PlaybackPolicy::Action action = playbackPolicy_.decide(
        count, autoPause_,
        [this] {
            // Music counts only while the earbuds do not say this computer's audio is off.
            const bool playing = !playingBundles().isEmpty();
            return playing && computerIsStreaming_ != false;
        },
        reinsert, now);

    qCInfo(lcClient, "ears in: %ld, pause when removed: %s, playing: %s, action: %s", long{count},
           autoPause_ ? (*autoPause_ ? "Optional(true)" : "Optional(false)") : "nil",
           qPrintable(playingBundles().join(QLatin1Char(','))), qPrintable(name(action)));
    DiagnosticLog::write(QStringLiteral("decision"), [&] {
        return QStringLiteral("ears in %1, pause when removed %2, resume on reinsert %3, earbuds "
                              "say streaming: %4, %5 -> %6")
            .arg(QString::number(count), LogFormat::optionalBoolean(autoPause_),
                 LogFormat::boolean(reinsert), LogFormat::optionalBoolean(computerIsStreaming_),
                 ComputerPlayback::describeAudio(audioSnapshot ? audioSnapshot(deviceName_)
                                                               : ComputerPlayback::AudioSnapshot{}),
                 name(action));
    });

    switch (action) {
    case PlaybackPolicy::Action::pause:
        cancelResume();
        usageStats_->countAutoPause();
        pauseMusic();
        break;
    case PlaybackPolicy::Action::resume:
        resumeMusic();
        break;
    case PlaybackPolicy::Action::none:
        break;
    }
}

void FreeBudsClient::forgetPause() {
    const bool hadPause = playbackPolicy_.pausedAt || !pausedMedia_.isEmpty();
    // A pause task still running keeps going and stores its record when it ends.
    cancelResume();
    playbackPolicy_ = PlaybackPolicy{};
    pausedMedia_ = ComputerPlayback::PausedMedia{};
    pausedMedia_.pausedAt = stampNow();
    wearSeen_ = false;
    computerIsStreaming_.reset();
    if (fitTest_ == FitTestState::running()) {
        fitTestTask_.cancel();
        publish(fitTest_, FitTestState::failed());
        fitTone_->stop();
    }
    if (findingSide_) {
        stopFindingOnReconnect_ = true;
    }
    findTask_.cancel();
    if (findingSide_) {
        publish(findingSide_, std::optional<Side>());
    }
    if (hadPause) {
        DiagnosticLog::write(QStringLiteral("pause"), [] {
            return QStringLiteral("earbuds disconnected: forgot the pause made before");
        });
    }
}

void FreeBudsClient::countUsage() {
    const auto t = stampNow();
    const std::optional<Clock::WallTime> last = std::exchange(lastUsageTick_, t);
    if (!last || status_ != Status::connected || !wear_.anyInEar()) {
        return;
    }
    // A gap longer than a few ticks (sleep, a clock set forward) or a clock set back counts
    // nothing.
    const double elapsed = std::chrono::duration<double>(t - *last).count();
    if (elapsed > 0 && elapsed <= 6) {
        usageStats_->addInEar(std::llround(elapsed), anc_.mode);
    }
}

} // namespace tavelin
