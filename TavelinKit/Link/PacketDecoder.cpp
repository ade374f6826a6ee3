#include "Link/PacketDecoder.h"

#include "Link/CRC16.h"
#include "Records/DiagnosticLog.h"

#include <array>
#include <cstring>

namespace tavelin {

namespace {
// The most items a frame can hold: a body of the longest length, all of empty items.
constexpr std::size_t maxItems = (PacketDecoder::maxLength - 3) / 2;
} // namespace

std::vector<HuaweiPacket> PacketDecoder::feed(ByteView bytes, TimePoint now) {
    std::vector<HuaweiPacket> packets;
    if (bufferedBytes() == 0) {
        // Nothing held back: frames are cut straight out of the piece, and only an
        // unfinished one at its end is kept.
        buffer_.clear();
        head_ = 0;
        const std::size_t used = cut(bytes.data(), bytes.size(), now, packets);
        buffer_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
        return packets;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    head_ += cut(buffer_.data() + head_, buffer_.size() - head_, now, packets);
    if (head_ == buffer_.size()) {
        buffer_.clear();
        head_ = 0;
    } else if (head_ > buffer_.size() / 2) {
        // Moves fewer bytes than were used up since the last move, so dropping the front
        // stays linear in what arrives.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    return packets;
}

std::size_t PacketDecoder::cut(const std::uint8_t* data, std::size_t size, TimePoint now,
                               std::vector<HuaweiPacket>& packets) {
    std::size_t start = 0;
    while (start < size) {
        const void* marker = std::memchr(data + start, HuaweiPacket::startMarker, size - start);
        if (marker == nullptr) {
            return size;
        }
        start = static_cast<std::size_t>(static_cast<const std::uint8_t*>(marker) - data);
        const std::uint8_t* frame = data + start;
        const std::size_t have = size - start;
        if (have < 4) {
            break;
        }
        if (frame[3] != 0x00) {
            ++start;
            continue;
        }
        const std::size_t len = (std::size_t{frame[1]} << 8) | frame[2];
        if (len < minLength || len > maxLength) {
            noteRefusedLength(len, now);
            ++start;
            continue;
        }
        const std::size_t frameSize = len + 5;
        if (have < frameSize) {
            break;
        }
        const std::uint16_t expected =
            static_cast<std::uint16_t>((std::uint16_t{frame[len + 3]} << 8) | frame[len + 4]);
        if (CRC16::xmodem(ByteView(frame, len + 3)) != expected) {
            ++start; // a true frame may begin inside this one
            continue;
        }

        // Where each item starts, found in one walk: the walk is a chain of dependent
        // reads, so it is not repeated to fill the list. An item running into the checksum
        // ends the list, not the frame.
        const std::size_t bodyEnd = len + 3;
        std::array<std::uint16_t, maxItems> itemStarts;
        std::size_t items = 0;
        for (std::size_t p = 6; p + 2 <= bodyEnd && p + 2 + frame[p + 1] <= bodyEnd;
             p += 2 + frame[p + 1]) {
            itemStarts[items++] = static_cast<std::uint16_t>(p);
        }
        if (packets.empty()) {
            // A piece mostly holds frames like its first, so the list is sized for them
            // once instead of growing frame by frame.
            packets.reserve(1 + (size - start - frameSize) / frameSize);
        }
        // Built where it is kept, so the packet is never moved.
        HuaweiPacket& packet = packets.emplace_back();
        packet.command = static_cast<std::uint16_t>((std::uint16_t{frame[4]} << 8) | frame[5]);
        packet.parameters.reserve(items);
        for (std::size_t i = 0; i < items; ++i) {
            const std::uint8_t* item = frame + itemStarts[i];
            packet.parameters.push_back(Parameter{item[0], ByteView(item + 2, item[1])});
        }
        start += frameSize;
    }
    return start;
}

void PacketDecoder::noteRefusedLength(std::size_t length, TimePoint now) {
    ++refusedLengths_;
    if (lastRefusalLog_ && now - *lastRefusalLog_ < refusalNoteInterval) {
        return; // also when the clock went backwards
    }
    const int count = refusedLengths_;
    DiagnosticLog::write(QStringLiteral("packet"), [&] {
        return QStringLiteral("refused a header with length %1 (valid: 3 to 1024); %2 refused "
                              "since the last note")
            .arg(length)
            .arg(count);
    });
    refusedLengths_ = 0;
    lastRefusalLog_ = now;
}

} // namespace tavelin
