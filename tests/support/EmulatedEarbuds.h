#pragma once

#include "Link/Bytes.h"
#include "Link/ControlTransport.h"
#include "Link/HuaweiPacket.h"
#include "Link/TransportError.h"
#include "Support/Clock.h"
#include "support/EarbudResponder.h"
#include "support/EarbudState.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace tavelin::test {

/// Earbuds in software: a peer that speaks the packet protocol through `ControlTransport`s
/// it makes, keeps an `EarbudState`, answers reads from it and applies writes to it.
///
/// Nothing reaches the client inside one of its calls. Every answer, report, open
/// completion and peer close goes through the clock given to the constructor, so a test
/// advances the clock (or calls `runDue`) to let them arrive. Bytes leave in the order they
/// were produced: a later delivery never overtakes an earlier one.
///
/// At most one transport is live: the last one whose open succeeded. The bytes of a
/// transport that is closed, superseded by a newer open or never opened are refused with
/// `notOpen`, and nothing more is delivered to it.
class EmulatedEarbuds {
public:
    enum class OpenOutcome {
        success,
        /// The completion gets `TransportError::openFailed(status)`.
        failure,
        /// The completion is never called.
        never,
    };

    static constexpr Clock::Duration defaultLatency{10};

    explicit EmulatedEarbuds(Clock& clock);
    ~EmulatedEarbuds();
    EmulatedEarbuds(const EmulatedEarbuds&) = delete;
    EmulatedEarbuds& operator=(const EmulatedEarbuds&) = delete;

    EarbudState& state() { return state_; }
    const EarbudState& state() const { return state_; }

    // Transports.

    /// A new, unopened transport to these earbuds.
    std::shared_ptr<ControlTransport> makeTransport();
    /// `makeTransport` as a function that may outlive the earbuds; once they are gone it
    /// makes transports that never open.
    std::function<std::shared_ptr<ControlTransport>()> transportFactory();
    /// Whether a transport is open and live now.
    bool isOpen() const;
    int transportsMade() const { return transportsMade_; }
    /// Calls of `open` on any transport, and the skip value of each, in order.
    int openCount() const { return static_cast<int>(openSkips_.size()); }
    const std::vector<int>& openSkips() const { return openSkips_; }

    /// What the next opens do; `status` is the platform status of a failure.
    void setOpenOutcome(OpenOutcome outcome, std::int32_t status = -1);
    /// The time an open takes; 0 by default, so it completes at the next `runDue`.
    void setOpenDelay(Clock::Duration delay) { openDelay_ = delay; }
    /// Completes the open (with the outcome set) before `open` returns. A `never` outcome
    /// still never completes.
    void setOpenSynchronous(bool synchronous) { openSynchronous_ = synchronous; }
    /// Every `send` on the live transport fails with this error and nothing is received.
    void setSendError(std::optional<TransportError> error) { sendError_ = error; }

    // Answers.

    /// The time from a request to its answer; `defaultLatency` unless set.
    void setLatency(Clock::Duration latency) { latency_ = latency; }
    void setAck(EarbudResponder::Ack ack) { ack_ = ack; }
    /// Answers every packet of this id with these packets instead of the state's answer;
    /// a write still changes the state. An empty list answers nothing.
    void setAnswer(std::uint16_t command, std::vector<HuaweiPacket> packets);
    void clearAnswer(std::uint16_t command) { answers_.erase(command); }

    // Reports, sent now on the live transport (dropped when none is open) and delivered
    // through the clock without delay.

    void sendBatteryReport();
    /// The wear items 1 to 4 of the state, unasked.
    void sendWearReport();
    /// An event for the known host with this id, from the state (see EarbudResponder).
    void sendDeviceEvent(const QString& hostID);
    void sendDeviceEvent(std::vector<Parameter> parameters);
    void sendVolumeReport(int level);
    void sendInEarReport(bool inEar);
    void sendFitResult(std::uint8_t code);
    void sendPacket(const HuaweiPacket& packet);
    /// Bytes as they are, without framing, garbage or a broken checksum.
    void sendRaw(Bytes bytes);

    // Faults.

    /// Answer nothing (requests are still received and writes still applied).
    void setSilent(bool silent) { silent_ = silent; }
    /// Never answer this id (its writes are still applied).
    void setIgnored(std::uint16_t command, bool ignored = true);
    /// These bytes go out before every frame; empty for none.
    void setGarbage(Bytes bytes) { garbage_ = std::move(bytes); }
    /// Every byte is delivered as a chunk of its own.
    void setSplitEveryByte(bool split) { splitEveryByte_ = split; }
    /// The checksum of the next frame sent is broken.
    void corruptNextCRC() { corruptNext_ = true; }
    /// Closes the live transport from this side: its `onClose` is called (through the clock,
    /// after what was sent before).
    void closeFromPeer();
    /// The next request with this id is not answered: the channel closes instead, after the
    /// latency, while the client waits.
    void closeOnNextRequest(std::uint16_t command) { closeOnRequest_ = command; }

    // Inspection.

    /// Every packet received from the client, in order.
    const std::vector<HuaweiPacket>& received() const { return received_; }
    std::vector<HuaweiPacket> received(std::uint16_t command) const;
    void clearReceived() { received_.clear(); }
    /// Closes made by this side.
    int peerCloses() const { return peerCloses_; }

private:
    class Transport;
    using Token = std::shared_ptr<EmulatedEarbuds*>;

    void open(const std::shared_ptr<Transport>& transport, int skip,
              ControlTransport::OpenCompletion completion);
    void finishOpen(const std::shared_ptr<Transport>& transport, std::uint64_t attempt);
    std::optional<TransportError> send(Transport& transport, ByteView bytes);
    void close(Transport& transport);
    void handle(const HuaweiPacket& packet);

    void deliverFrame(const HuaweiPacket& packet, Clock::Duration delay);
    void deliverBytes(Bytes bytes, Clock::Duration delay);
    void deliverClose(Clock::Duration delay);
    /// Runs `action` after the delay, but never before anything queued earlier, and only
    /// while the connection that is live now still is.
    void enqueue(Clock::Duration delay,
                 std::function<void(const std::shared_ptr<Transport>&)> action);
    void later(Clock::Duration delay, std::function<void()> action);

    Clock& clock_;
    Token token_;
    std::set<Clock::TimerID> timers_;
    EarbudState state_;

    std::weak_ptr<Transport> live_;
    /// Changes whenever the live connection starts or ends; deliveries carry the value
    /// they were queued under.
    std::uint64_t connection_ = 0;
    Clock::MonotonicTime lastDue_;

    int transportsMade_ = 0;
    std::vector<int> openSkips_;
    OpenOutcome openOutcome_ = OpenOutcome::success;
    std::int32_t openStatus_ = -1;
    Clock::Duration openDelay_{0};
    bool openSynchronous_ = false;
    std::optional<TransportError> sendError_;

    Clock::Duration latency_ = defaultLatency;
    EarbudResponder::Ack ack_ = EarbudResponder::Ack::empty;
    std::map<std::uint16_t, std::vector<HuaweiPacket>> answers_;

    bool silent_ = false;
    std::set<std::uint16_t> ignored_;
    Bytes garbage_;
    bool splitEveryByte_ = false;
    bool corruptNext_ = false;
    std::optional<std::uint16_t> closeOnRequest_;

    std::vector<HuaweiPacket> received_;
    int peerCloses_ = 0;
};

} // namespace tavelin::test
