#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

namespace {

using namespace std::chrono_literals;

constexpr Clock::Duration findSoundLimit = 30s;

enum class FindAction : std::uint8_t { play = 0, stop = 1 };

HuaweiPacket findSound(Side side, FindAction action) {
    return HuaweiPacket::write(CommandID::findSound,
                               {{1, {wireByte(side), static_cast<std::uint8_t>(action)}}});
}

} // namespace

bool FreeBudsClient::findEarbud(Side side) {
    if (status_ != Status::connected) {
        return false;
    }
    // The sound is loud enough to hurt in an ear. Right after the channel opens the wear
    // state is only what was known before, so wait for the earbuds to say where they are.
    if (!wearKnownSinceOpen_ || wear_.anyInEar() || inEar_ == true) {
        return false;
    }
    if (findingSide_ && *findingSide_ != side) {
        (void)sendDirect(findSound(*findingSide_, FindAction::stop));
    }
    if (const auto error = sendDirect(findSound(side, FindAction::play))) {
        DiagnosticLog::write(QStringLiteral("find"), [&] {
            return QStringLiteral("could not start the sound: ") + error->name();
        });
        return false;
    }
    publish(findingSide_, std::optional(side));
    DiagnosticLog::write(QStringLiteral("find"), [side] {
        return side == Side::left ? QStringLiteral("playing the sound on the left earbud")
                                  : QStringLiteral("playing the sound on the right earbud");
    });
    stopFindingLater(findTask_.start());
    return true;
}

QCoro::Task<> FreeBudsClient::stopFindingLater(std::uint64_t generation) {
    const auto g = guard();
    co_await clock_.sleep(findSoundLimit);
    if (gone(g) || !findTask_.isCurrent(generation)) {
        co_return;
    }
    stopFindingEarbud();
}

void FreeBudsClient::stopFindingEarbud() {
    findTask_.cancel();
    if (!findingSide_) {
        return;
    }
    const Side side = *findingSide_;
    publish(findingSide_, std::optional<Side>());
    if (transport_) {
        (void)sendDirect(findSound(side, FindAction::stop));
    }
    DiagnosticLog::write(QStringLiteral("find"), [] { return QStringLiteral("sound stopped"); });
}

} // namespace tavelin
