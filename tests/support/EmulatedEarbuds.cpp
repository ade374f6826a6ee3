#include "support/EmulatedEarbuds.h"

#include "Link/CommandID.h"
#include "Link/PacketDecoder.h"

#include <algorithm>

namespace tavelin::test {

/// The client's end of the channel. It only forwards to the earbuds, which keep the rules;
/// once they are gone it never opens and refuses every byte.
class EmulatedEarbuds::Transport final : public ControlTransport,
                                         public std::enable_shared_from_this<Transport> {
public:
    enum class Phase { fresh, opening, open, closed };

    explicit Transport(std::weak_ptr<EmulatedEarbuds*> peer) : peer_(std::move(peer)) {}

    void open(int skip, OpenCompletion completion) override {
        // The owner may drop this transport from inside the completion.
        const auto self = shared_from_this();
        if (const auto peer = peer_.lock()) {
            (*peer)->open(self, skip, std::move(completion));
        }
    }

    std::optional<TransportError> send(ByteView bytes) override {
        if (const auto peer = peer_.lock()) {
            return (*peer)->send(*this, bytes);
        }
        return TransportError::notOpen();
    }

    void close() override {
        if (const auto peer = peer_.lock()) {
            (*peer)->close(*this);
        } else {
            phase = Phase::closed;
            pending = nullptr;
        }
    }

    Phase phase = Phase::fresh;
    /// Counts opens and closes, so a completion scheduled for an earlier open is dropped.
    std::uint64_t attempt = 0;
    OpenCompletion pending;
    PacketDecoder decoder;

private:
    std::weak_ptr<EmulatedEarbuds*> peer_;
};

EmulatedEarbuds::EmulatedEarbuds(Clock& clock)
    : clock_(clock), token_(std::make_shared<EmulatedEarbuds*>(this)) {}

EmulatedEarbuds::~EmulatedEarbuds() {
    token_.reset();
    for (const Clock::TimerID id : timers_) {
        clock_.cancel(id);
    }
}

std::shared_ptr<ControlTransport> EmulatedEarbuds::makeTransport() {
    ++transportsMade_;
    return std::make_shared<Transport>(token_);
}

std::function<std::shared_ptr<ControlTransport>()> EmulatedEarbuds::transportFactory() {
    const std::weak_ptr<EmulatedEarbuds*> token = token_;
    return [token]() -> std::shared_ptr<ControlTransport> {
        if (const auto self = token.lock()) {
            return (*self)->makeTransport();
        }
        return std::make_shared<Transport>(std::weak_ptr<EmulatedEarbuds*>{});
    };
}

bool EmulatedEarbuds::isOpen() const {
    return live_.lock() != nullptr;
}

void EmulatedEarbuds::setOpenOutcome(OpenOutcome outcome, std::int32_t status) {
    openOutcome_ = outcome;
    openStatus_ = status;
}

void EmulatedEarbuds::setAnswer(std::uint16_t command, std::vector<HuaweiPacket> packets) {
    answers_[command] = std::move(packets);
}

void EmulatedEarbuds::setIgnored(std::uint16_t command, bool ignored) {
    if (ignored) {
        ignored_.insert(command);
    } else {
        ignored_.erase(command);
    }
}

std::vector<HuaweiPacket> EmulatedEarbuds::received(std::uint16_t command) const {
    std::vector<HuaweiPacket> out;
    std::copy_if(received_.begin(), received_.end(), std::back_inserter(out),
                 [command](const HuaweiPacket& packet) { return packet.command == command; });
    return out;
}

// Reports.

void EmulatedEarbuds::sendBatteryReport() {
    deliverFrame(EarbudResponder::battery(state_, CommandID::batteryReport), Clock::Duration{0});
}

void EmulatedEarbuds::sendWearReport() {
    deliverFrame(EarbudResponder::wear(state_), Clock::Duration{0});
}

void EmulatedEarbuds::sendDeviceEvent(const QString& hostID) {
    deliverFrame(EarbudResponder::deviceEvent(state_, hostID), Clock::Duration{0});
}

void EmulatedEarbuds::sendDeviceEvent(std::vector<Parameter> parameters) {
    deliverFrame(HuaweiPacket(CommandID::deviceEvent, std::move(parameters)), Clock::Duration{0});
}

void EmulatedEarbuds::sendVolumeReport(int level) {
    deliverFrame(HuaweiPacket(CommandID::volumeReport, {{3, {static_cast<std::uint8_t>(level)}}}),
                 Clock::Duration{0});
}

void EmulatedEarbuds::sendInEarReport(bool inEar) {
    deliverFrame(
        HuaweiPacket(CommandID::inEarReport, {{8, {static_cast<std::uint8_t>(inEar ? 1 : 0)}}}),
        Clock::Duration{0});
}

void EmulatedEarbuds::sendFitResult(std::uint8_t code) {
    deliverFrame(HuaweiPacket(CommandID::fitResult, {{1, {code}}}), Clock::Duration{0});
}

void EmulatedEarbuds::sendPacket(const HuaweiPacket& packet) {
    deliverFrame(packet, Clock::Duration{0});
}

void EmulatedEarbuds::sendRaw(Bytes bytes) {
    deliverBytes(std::move(bytes), Clock::Duration{0});
}

void EmulatedEarbuds::closeFromPeer() {
    deliverClose(Clock::Duration{0});
}

// The transport's side.

void EmulatedEarbuds::open(const std::shared_ptr<Transport>& transport, int skip,
                           ControlTransport::OpenCompletion completion) {
    openSkips_.push_back(skip);
    if (live_.lock() == transport) {
        live_.reset();
        ++connection_;
    }
    const std::uint64_t attempt = ++transport->attempt;
    transport->phase = Transport::Phase::opening;
    transport->pending = std::move(completion);
    if (openOutcome_ == OpenOutcome::never) {
        return;
    }
    if (openSynchronous_) {
        finishOpen(transport, attempt);
        return;
    }
    const std::weak_ptr<Transport> weak = transport;
    later(openDelay_, [this, weak, attempt] {
        if (const auto strong = weak.lock()) {
            finishOpen(strong, attempt);
        }
    });
}

void EmulatedEarbuds::finishOpen(const std::shared_ptr<Transport>& transport,
                                 std::uint64_t attempt) {
    if (transport->phase != Transport::Phase::opening || transport->attempt != attempt) {
        return;
    }
    const auto completion = std::move(transport->pending);
    transport->pending = nullptr;
    if (openOutcome_ == OpenOutcome::failure) {
        transport->phase = Transport::Phase::closed;
        if (completion) {
            completion(TransportError::openFailed(openStatus_));
        }
        return;
    }
    // A newer connection supersedes the live one, as the earbuds serve one channel.
    transport->phase = Transport::Phase::open;
    transport->decoder.reset();
    live_ = transport;
    for (ConnectedDevice& host : state_.devices) {
        if (host.id == state_.channelHost) {
            host.isConnected = true;
        }
    }
    ++connection_;
    if (completion) {
        completion(std::nullopt);
    }
}

std::optional<TransportError> EmulatedEarbuds::send(Transport& transport, ByteView bytes) {
    if (transport.phase != Transport::Phase::open || live_.lock().get() != &transport) {
        return TransportError::notOpen();
    }
    if (sendError_) {
        return sendError_;
    }
    std::vector<HuaweiPacket> packets = transport.decoder.feed(bytes, clock_.monotonicNow());
    // A command with a raw body that is no list of items (the fit test's start) reaches the
    // earbuds as that body; the client sends one frame per call.
    constexpr std::size_t header = 6;
    constexpr std::size_t checksum = 2;
    if (packets.size() == 1 && bytes.size() >= header + checksum) {
        const Bytes body(bytes.begin() + header, bytes.end() - checksum);
        if (packets.front().body() != body) {
            packets.front().parameters.clear();
            packets.front().rawBody = body;
        }
    }
    for (const HuaweiPacket& packet : packets) {
        handle(packet);
    }
    return std::nullopt;
}

void EmulatedEarbuds::close(Transport& transport) {
    transport.pending = nullptr;
    ++transport.attempt;
    transport.phase = Transport::Phase::closed;
    if (live_.lock().get() == &transport) {
        live_.reset();
        ++connection_;
    }
}

void EmulatedEarbuds::handle(const HuaweiPacket& packet) {
    received_.push_back(packet);
    auto replies = EarbudResponder::respond(state_, packet, ack_);
    if (const auto fixed = answers_.find(packet.command); fixed != answers_.end()) {
        replies = fixed->second;
    }
    if (closeOnRequest_ == packet.command) {
        closeOnRequest_.reset();
        deliverClose(latency_);
        return;
    }
    if (!replies || silent_ || ignored_.contains(packet.command)) {
        return;
    }
    for (const HuaweiPacket& reply : *replies) {
        deliverFrame(reply, latency_);
    }
}

// Delivery.

void EmulatedEarbuds::deliverFrame(const HuaweiPacket& packet, Clock::Duration delay) {
    Bytes frame = packet.encoded();
    if (frame.empty() || !isOpen()) {
        return;
    }
    if (corruptNext_) {
        corruptNext_ = false;
        frame.back() ^= 0xFF;
    }
    Bytes chunk = garbage_;
    chunk.insert(chunk.end(), frame.begin(), frame.end());
    deliverBytes(std::move(chunk), delay);
}

void EmulatedEarbuds::deliverBytes(Bytes bytes, Clock::Duration delay) {
    const auto pass = [](const std::shared_ptr<Transport>& transport, const Bytes& chunk) {
        // A copy: the callback may replace or clear the transport's own.
        const auto onData = transport->onData;
        if (onData) {
            onData(chunk);
        }
    };
    if (splitEveryByte_) {
        for (const std::uint8_t byte : bytes) {
            enqueue(delay, [pass, byte](const auto& transport) { pass(transport, Bytes{byte}); });
        }
        return;
    }
    enqueue(delay,
            [pass, chunk = std::move(bytes)](const auto& transport) { pass(transport, chunk); });
}

void EmulatedEarbuds::deliverClose(Clock::Duration delay) {
    enqueue(delay, [this](const std::shared_ptr<Transport>& transport) {
        transport->phase = Transport::Phase::closed;
        transport->pending = nullptr;
        live_.reset();
        ++connection_;
        ++peerCloses_;
        const auto onClose = transport->onClose;
        if (onClose) {
            onClose();
        }
    });
}

void EmulatedEarbuds::enqueue(Clock::Duration delay,
                              std::function<void(const std::shared_ptr<Transport>&)> action) {
    if (!isOpen()) {
        return;
    }
    const Clock::MonotonicTime now = clock_.monotonicNow();
    const Clock::MonotonicTime due = std::max(now + delay, lastDue_);
    lastDue_ = due;
    const std::uint64_t connection = connection_;
    later(std::chrono::ceil<Clock::Duration>(due - now),
          [this, connection, action = std::move(action)] {
              // Held here, so the transport outlives a callback that drops it.
              const std::shared_ptr<Transport> transport = live_.lock();
              if (transport && connection == connection_) {
                  action(transport);
              }
          });
}

void EmulatedEarbuds::later(Clock::Duration delay, std::function<void()> action) {
    const auto id = std::make_shared<Clock::TimerID>(0);
    const std::weak_ptr<EmulatedEarbuds*> token = token_;
    *id = clock_.schedule(delay, [token, id, action = std::move(action)](bool elapsed) {
        const auto self = token.lock();
        if (!self) {
            return;
        }
        (*self)->timers_.erase(*id);
        if (elapsed) {
            action();
        }
    });
    timers_.insert(*id);
}

} // namespace tavelin::test
