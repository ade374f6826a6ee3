#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"
#include "Link/FeatureCode.h"
#include "Link/PinchKind.h"
#include "Records/DiagnosticLog.h"

namespace tavelin {

namespace {
const QString changeRefused =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");
}

bool FreeBudsClient::answersRead(const HuaweiPacket& read, const HuaweiPacket& answer) {
    if (read.command != CommandID::feature && read.command != CommandID::pinch) {
        return true;
    }
    const Bytes kind = read.value(1).value_or(Bytes{});
    if (answer.value(1).value_or(Bytes{}) != kind) {
        return false;
    }
    if (read.command == CommandID::feature ||
        kind == Bytes{static_cast<std::uint8_t>(PinchKind::hold)}) {
        return true;
    }
    const auto inCall = [](const std::optional<std::uint8_t>& context) {
        return context && *context == 1;
    };
    const std::optional<std::uint8_t> answered = answer.byte(2);
    return answered && inCall(answered) == inCall(read.byte(2));
}

QCoro::Task<RequestResult> FreeBudsClient::request(HuaweiPacket packet, Clock::Duration timeout,
                                                   CancelCheck cancelled, AnswerMatch match) {
    const auto g = guard();
    const std::uint16_t command = packet.command;

    // At most one request per command id: poll until the id is free, up to 151 looks.
    int pauses = 0;
    while (pending_.contains(command)) {
        co_await clock_.sleep(busyPause);
        if (gone(g)) {
            co_return ClientError::notConnected;
        }
        if (cancelled && cancelled()) {
            co_return RequestError(Cancelled{});
        }
        if (++pauses == busyLooks) {
            co_return ClientError::busy;
        }
    }

    if (!transport_) {
        co_return ClientError::notConnected;
    }
    logPacket("TX", packet);
    const std::uint64_t token = ++tokenCounter_;
    auto answerSlot = std::make_shared<PendingAnswer>();
    std::optional<HuaweiPacket> read;
    if (match == AnswerMatch::read &&
        (command == CommandID::feature || command == CommandID::pinch)) {
        // One id serves several features or slots: a report about another one must not
        // confirm this request.
        read = packet;
    }
    pending_[command] = Waiting{token, answerSlot, std::move(read), std::nullopt};

    // The transport may answer, close or be dropped while we are inside send: keep it.
    const auto transport = transport_;
    if (const auto error = transport->send(packet.encoded())) {
        const auto it = pending_.find(command);
        if (it != pending_.end() && it->second.token == token) {
            pending_.erase(it);
            co_return RequestError(*error);
        }
    } else {
        const std::weak_ptr<char> weak = g;
        const Clock::TimerID timer = clock_.schedule(timeout, [this, weak, command, token](bool) {
            if (gone(weak)) {
                return;
            }
            const auto it = pending_.find(command);
            if (it == pending_.end() || it->second.token != token) {
                return; // answered, torn down, or a newer request holds the id
            }
            auto slot = it->second.answer;
            pending_.erase(it);
            slot->resolve(ClientError::timeout);
        });
        // The answer may already have come inside send; then there is nothing to time out.
        const auto it = pending_.find(command);
        if (it != pending_.end() && it->second.token == token) {
            it->second.timeout = timer;
        } else {
            clock_.cancel(timer);
        }
    }
    co_return co_await answerSlot;
}

void FreeBudsClient::answer(const HuaweiPacket& packet) {
    const auto it = pending_.find(packet.command);
    if (it == pending_.end()) {
        return;
    }
    if (it->second.read && !answersRead(*it->second.read, packet)) {
        return; // applied to the state, but it answers another feature or slot
    }
    auto slot = it->second.answer;
    cancelTimeout(it->second);
    pending_.erase(it);
    slot->resolve(packet);
}

void FreeBudsClient::cancelTimeout(Waiting& entry) {
    // A time-out left armed after its request ended would fire for nothing and keep the
    // event loop's timer list long while requests follow each other.
    if (const auto timer = std::exchange(entry.timeout, std::nullopt)) {
        clock_.cancel(*timer);
    }
}

void FreeBudsClient::failAllPending() {
    // Move the table out first: a resumed waiter may send a new request at once.
    auto waiting = std::exchange(pending_, {});
    for (auto& [command, entry] : waiting) {
        cancelTimeout(entry);
    }
    for (auto& [command, entry] : waiting) {
        entry.answer->resolve(ClientError::notConnected);
    }
}

std::optional<RequestError> FreeBudsClient::sendDirect(const HuaweiPacket& packet, bool logIt) {
    if (!transport_) {
        return RequestError(ClientError::notConnected);
    }
    if (logIt) {
        logPacket("TX", packet);
    }
    const auto transport = transport_;
    if (const auto error = transport->send(packet.encoded())) {
        return RequestError(*error);
    }
    return std::nullopt;
}

void FreeBudsClient::change(HuaweiPacket write, bool awaitAck, HuaweiPacket thenRead, Revert revert,
                            std::function<void()> confirm) {
    runChange(std::move(write), awaitAck, std::move(thenRead), std::move(revert),
              std::move(confirm));
}

QCoro::Task<> FreeBudsClient::runChange(HuaweiPacket write, bool awaitAck, HuaweiPacket thenRead,
                                        Revert revert, std::function<void()> confirm) {
    const auto g = guard();
    std::optional<RequestError> failure;

    if (awaitAck) {
        // The acknowledgement is only waited for; the read-back decides.
        co_await request(write, ackTimeout, {}, AnswerMatch::acknowledgement);
        if (gone(g)) {
            co_return;
        }
    } else {
        failure = sendDirect(write, write.command != CommandID::wear);
        if (!failure) {
            const bool elapsed = co_await clock_.sleep(writeSettle);
            if (gone(g)) {
                co_return;
            }
            if (!elapsed) {
                failure = RequestError(Cancelled{});
            }
        }
    }

    if (!failure) {
        const RequestResult result = co_await request(thenRead, requestTimeout);
        if (gone(g)) {
            co_return;
        }
        if (!result.ok()) {
            failure = result.error();
        }
    }

    if (failure && failure->is(ClientError::busy)) {
        // Other requests held the read the whole time; the value to put back was taken
        // before them and may be older than what they brought. Ask the earbuds instead.
        DiagnosticLog::write(QStringLiteral("change"), [] {
            return QStringLiteral("read-back busy: asking the earbuds again");
        });
        const RequestResult again = co_await request(thenRead, requestTimeout);
        if (gone(g)) {
            co_return;
        }
        if (again.ok()) {
            failure.reset(); // the answer is applied: the earbuds' own value is shown
        } else if (again.error().is(ClientError::busy)) {
            // Still taken: the reads that hold it bring the earbuds' value; nothing of ours
            // is more recent, so nothing is put back.
            co_return;
        } else {
            failure = again.error();
        }
    }

    if (failure) {
        DiagnosticLog::write(QStringLiteral("change"), [&] {
            return QStringLiteral("not confirmed: ") + failure->description();
        });
        if (revert) {
            revert();
        }
        publish(lastError_, std::optional(changeRefused));
        co_return;
    }
    if (confirm) {
        confirm();
    }
    publish(lastError_, std::optional<QString>());
}

QCoro::Task<> FreeBudsClient::readStep(HuaweiPacket packet) {
    const auto g = guard();
    const RequestResult first = co_await request(packet, requestTimeout);
    if (gone(g) || first.ok() || !transport_) {
        co_return;
    }
    co_await request(packet, requestTimeout); // one retry; the error is dropped
}

QCoro::Task<> FreeBudsClient::readEverything(int round) {
    const auto g = guard();
    std::vector<HuaweiPacket> reads = {
        HuaweiPacket::read(CommandID::battery, {1, 2, 3}),
        HuaweiPacket::read(CommandID::noiseControl, {1, 2}),
    };
    std::vector<std::uint8_t> allInfo(32);
    for (std::uint8_t i = 0; i < 32; ++i) {
        allInfo[i] = i;
    }
    reads.push_back(HuaweiPacket::read(CommandID::deviceInfo, allInfo));
    reads.push_back(HuaweiPacket::read(CommandID::autoPause, {1}));
    reads.push_back(HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4}));
    reads.push_back(HuaweiPacket::read(CommandID::lowLatency, {2}));
    reads.push_back(HuaweiPacket::read(CommandID::soundPreference, {1}));
    reads.push_back(HuaweiPacket::read(CommandID::equalizer, {2}));
    reads.push_back(HuaweiPacket::read(CommandID::multiConnect, {1}));
    reads.push_back(HuaweiPacket::read(CommandID::caseTone, {2, 3}));
    reads.push_back(
        HuaweiPacket::write(CommandID::feature, {{1, {FeatureCode::caseOptions}}, {2, {}}}));
    reads.push_back(HuaweiPacket::read(CommandID::devices, {1}));
    for (const std::uint8_t feature :
         {FeatureCode::spatialAudio, FeatureCode::headControl, FeatureCode::singleEarbudANC,
          FeatureCode::adaptiveVolume, FeatureCode::conversationAwareness}) {
        reads.push_back(HuaweiPacket::write(CommandID::feature, {{1, {feature}}, {2, {}}}));
    }
    for (const PinchSlot& slot : pinchSlots()) {
        reads.push_back(pinchRead(slot));
    }
    reads.push_back(HuaweiPacket::write(CommandID::pinch, {{1, {3}}, {2, {0}}}));
    reads.push_back(HuaweiPacket::read(CommandID::doubleTap, {1, 2, 4}));
    reads.push_back(HuaweiPacket::read(CommandID::tripleTap, {1, 2}));
    reads.push_back(HuaweiPacket::read(CommandID::hold, {1, 2}));
    reads.push_back(HuaweiPacket::read(CommandID::ancCycle, {1, 2}));
    reads.push_back(HuaweiPacket::read(CommandID::swipe, {1, 2}));

    for (auto& packet : reads) {
        co_await readStep(std::move(packet));
        if (gone(g)) {
            co_return;
        }
    }
    if (activeRound_ == round) {
        activeRound_.reset();
    }
}

void FreeBudsClient::refresh() {
    if (activeRound_) {
        return;
    }
    activeRound_ = ++roundCounter_;
    runRefresh(*activeRound_);
}

QCoro::Task<> FreeBudsClient::runRefresh(int round) {
    co_await readEverything(round);
}

void FreeBudsClient::refreshForPanel() {
    if (activeRound_) {
        return;
    }
    runPanelRefresh();
}

QCoro::Task<> FreeBudsClient::runPanelRefresh() {
    const auto g = guard();
    if (activeRound_) {
        co_return;
    }
    const int round = ++roundCounter_;
    activeRound_ = round;
    for (const HuaweiPacket& packet : panelReads()) {
        co_await readStep(packet);
        if (gone(g)) {
            co_return;
        }
    }
    if (activeRound_ == round) {
        activeRound_.reset();
    }
}

} // namespace tavelin
