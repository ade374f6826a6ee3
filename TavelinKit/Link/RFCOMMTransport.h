#pragma once

#include "Link/ControlTransport.h"
#include "Link/RFCOMMPlatform.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tavelin {

/// The control transport over an RFCOMM channel to one paired device.
///
/// Its particular job is finding the control channel: it takes the channel ids of the
/// device's services whose names mark them as serial ports, adds channel 1 as the last
/// resort, and tries them one after another until one opens. The owner can start further
/// down the list (`skip`) when an earlier channel opened but never answered.
class RFCOMMTransport final : public ControlTransport, private RFCOMMChannelObserver {
public:
    /// The channel that is always tried last.
    static constexpr std::uint8_t fallbackChannel = 1;

    explicit RFCOMMTransport(std::unique_ptr<RFCOMMPlatform> platform);
    /// Releases a channel that is still held (which closes it) and stops a service query.
    ~RFCOMMTransport() override;

    void open(int skip, OpenCompletion completion) override;
    std::optional<TransportError> send(ByteView bytes) override;
    void close() override;

    /// The ids of the services named as serial ports: names containing "Serial", or else
    /// "COM" (case-sensitive), with a readable channel id, in order; repeats stay.
    static std::vector<std::uint8_t> serialChannelIDs(const std::vector<RFCOMMService>& services);
    /// The channels to try: the serial ids without 1, then 1, rotated to start at `skip`
    /// modulo the list's length. Never empty.
    static std::vector<std::uint8_t> candidateOrder(const std::vector<RFCOMMService>& services,
                                                    int skip);
    /// Every service as "name (ch N)", "?" for a missing name and "-" for a missing channel,
    /// joined with ", ".
    static QString describe(const std::vector<RFCOMMService>& services);

private:
    void startCandidates(const std::vector<RFCOMMService>& services, int skip);
    void tryNextCandidate();
    bool openPending() const { return static_cast<bool>(openCompletion_) && !isClosing_; }
    void giveUpHeldChannel();
    void forgetEarlier(const RFCOMMChannel& channel);

    void channelOpenComplete(RFCOMMChannel& channel, std::int32_t status) override;
    void channelData(RFCOMMChannel& channel, ByteView bytes) override;
    void channelClosed(RFCOMMChannel& channel) override;

    std::unique_ptr<RFCOMMPlatform> platform_;
    /// The channel being opened or open.
    std::shared_ptr<RFCOMMChannel> channel_;
    /// Channels given up while still opening (they closed during the open, or a new open
    /// replaced theirs). They may still report: one that opens late is closed.
    std::vector<std::weak_ptr<RFCOMMChannel>> earlier_;
    std::deque<std::uint8_t> candidates_;
    /// Present while an open is pending; taken out of the field before it is called.
    OpenCompletion openCompletion_;
    /// Status of the last attempt that failed with one.
    std::int32_t lastError_ = 0;
    bool isClosing_ = false;
    /// Tells the answer of the current service query from one of a replaced open.
    std::uint64_t openGeneration_ = 0;
    /// Expires with the object; code that calls out checks it before touching members again.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace tavelin
