#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

void FreeBudsClient::pollWear() {
    if (status_ != Status::connected || autoPause_ != true || !transport_) {
        return;
    }
    const auto t = now();
    if (lastWearPoll_ && t - *lastWearPoll_ < wearPollInterval) {
        return;
    }
    lastWearPoll_ = t;
    const auto transport = transport_;
    (void)transport->send(HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4}).encoded());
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
    DiagnosticLog::write(QStringLiteral("wear"), [&] {
        return QStringLiteral("left %1, right %2, case %3%4")
            .arg(next.leftInEar ? QStringLiteral("in") : QStringLiteral("out"),
                 next.rightInEar ? QStringLiteral("in") : QStringLiteral("out"),
                 next.leftInCase ? QStringLiteral("L") : QStringLiteral("-"),
                 next.rightInCase ? QStringLiteral("R") : QStringLiteral("-"));
    });
    handleWearChange();
}

// The pause and resume of the computer's media, the usage counting and the call rules hook
// in here; until they exist these steps do nothing.
void FreeBudsClient::countUsage() {}
void FreeBudsClient::runCallRules() {}
void FreeBudsClient::handleWearChange() {}

QCoro::Task<> FreeBudsClient::pauseMacSoundForSleep() {
    co_return;
}

void FreeBudsClient::forgetPause() {
    wearSeen_ = false;
    macIsStreaming_.reset();
    if (findingSide_) {
        stopFindingOnReconnect_ = true;
    }
    findTask_.cancel();
    if (findingSide_) {
        publish(findingSide_, std::optional<Side>());
    }
}

// Equalizer previews, bringing the audio here and the fit test come with the features.
void FreeBudsClient::restoreEqualizerAfterPreview() {}
void FreeBudsClient::bringAudioToThisMac() {}

void FreeBudsClient::applyFitResult(const HuaweiPacket& /*packet*/) {}

} // namespace tavelin
