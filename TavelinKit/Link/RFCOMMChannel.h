#pragma once

#include "Link/Bytes.h"

#include <cstdint>

namespace tavelin {

class RFCOMMChannel;

/// Receives the events of the channels it watches.
class RFCOMMChannelObserver {
public:
    /// The outcome of an open: status 0 when the channel opened, else the platform's code.
    virtual void channelOpenComplete(RFCOMMChannel& channel, std::int32_t status) = 0;
    virtual void channelData(RFCOMMChannel& channel, ByteView bytes) = 0;
    /// The channel closed by itself (the far end, the link, or a failed open).
    virtual void channelClosed(RFCOMMChannel& channel) = 0;

protected:
    ~RFCOMMChannelObserver() = default;
};

/// One RFCOMM channel to a device, being opened or open: the platform's half of the control
/// transport. Statuses are the platform's error codes; 0 is success.
///
/// The observer may release the channel, or close it, from inside any event the channel
/// reports: an implementation touches none of its own state after calling the observer
/// unless it has made sure that it still exists.
class RFCOMMChannel {
public:
    virtual ~RFCOMMChannel() = default;

    /// Where later events go; nullptr for nowhere.
    virtual void setObserver(RFCOMMChannelObserver* observer) = 0;
    /// Starts opening the channel with this id. 0: the outcome follows through
    /// `channelOpenComplete`, possibly before this returns. Otherwise the status of a request
    /// refused at once, and no event follows.
    virtual std::int32_t open(std::uint8_t channelID) = 0;
    virtual bool isOpen() const = 0;
    /// Writes all the bytes; 0 or the failure's status.
    virtual std::int32_t write(ByteView bytes) = 0;
    /// Closes the channel; it reports nothing more.
    virtual void close() = 0;
};

} // namespace tavelin
