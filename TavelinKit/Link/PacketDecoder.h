#pragma once

#include "Link/Bytes.h"
#include "Link/HuaweiPacket.h"

#include <chrono>
#include <optional>
#include <vector>

namespace tavelin {

/// Cuts the control channel's byte stream into packets. Bytes before a start marker,
/// headers with a non-zero reserved byte or an impossible length, and frames with a wrong
/// checksum are dropped one byte at a time, so a true frame inside them is still found.
/// Impossible lengths are counted and noted in the diagnostic log at most every 30 s.
class PacketDecoder {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::size_t minLength = 3;
    static constexpr std::size_t maxLength = 1024;
    static constexpr std::chrono::seconds refusalNoteInterval{30};

    /// Appends the bytes and returns every complete, valid packet in arrival order.
    std::vector<HuaweiPacket> feed(ByteView bytes, TimePoint now);
    /// Forgets a half-received frame; the refusal count is kept.
    void reset() {
        buffer_.clear();
        head_ = 0;
    }

    std::size_t bufferedBytes() const { return buffer_.size() - head_; }
    int refusedLengths() const { return refusedLengths_; }
    std::optional<TimePoint> lastRefusalLog() const { return lastRefusalLog_; }

private:
    /// Takes the frames out of these bytes and returns how many bytes it used up; the rest
    /// is the start of a frame that is not complete yet.
    std::size_t cut(const std::uint8_t* data, std::size_t size, TimePoint now,
                    std::vector<HuaweiPacket>& packets);
    void noteRefusedLength(std::size_t length, TimePoint now);

    // The bytes from head_ on are the ones not yet used; the used ones before them are
    // dropped only when that is cheap, so taking a frame out never moves the rest.
    Bytes buffer_;
    std::size_t head_ = 0;
    int refusedLengths_ = 0;
    std::optional<TimePoint> lastRefusalLog_;
};

} // namespace tavelin
