#include "Link/PacketDecoder.h"

#include "Link/CRC16.h"
#include "Records/DiagnosticLog.h"

#include <algorithm>

namespace tavelin {

namespace {
constexpr std::uint8_t startMarker = 0x5A;
}

std::vector<HuaweiPacket> PacketDecoder::feed(ByteView bytes, TimePoint now) {
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::vector<HuaweiPacket> packets;

    // Bytes consumed from the front; erased once at the end so dropping byte by byte stays
    // linear in the buffer size.
    std::size_t start = 0;
    const auto dropFront = [&](std::size_t n) { start += n; };

    for (;;) {
        const std::size_t available = buffer_.size() - start;
        if (available == 0) {
            break;
        }
        const auto from = buffer_.begin() + static_cast<std::ptrdiff_t>(start);
        const auto marker = std::find(from, buffer_.end(), startMarker);
        if (marker == buffer_.end()) {
            start = buffer_.size();
            break;
        }
        dropFront(static_cast<std::size_t>(marker - from));
        const std::uint8_t* frame = buffer_.data() + start;
        const std::size_t have = buffer_.size() - start;
        if (have < 4) {
            break;
        }
        if (frame[3] != 0x00) {
            dropFront(1);
            continue;
        }
        const std::size_t len = (std::size_t{frame[1]} << 8) | frame[2];
        if (len < minLength || len > maxLength) {
            noteRefusedLength(len, now);
            dropFront(1);
            continue;
        }
        const std::size_t frameSize = len + 5;
        if (have < frameSize) {
            break;
        }
        const std::uint16_t expected =
            static_cast<std::uint16_t>((std::uint16_t{frame[len + 3]} << 8) | frame[len + 4]);
        if (CRC16::xmodem(ByteView(frame, len + 3)) != expected) {
            dropFront(1);
            continue;
        }

        HuaweiPacket packet;
        packet.command = static_cast<std::uint16_t>((std::uint16_t{frame[4]} << 8) | frame[5]);
        const std::size_t bodyEnd = len + 3;
        std::size_t p = 6;
        while (p + 2 <= bodyEnd) {
            const std::size_t n = frame[p + 1];
            if (p + 2 + n > bodyEnd) {
                break; // an item running into the checksum ends the list, not the frame
            }
            packet.parameters.push_back(
                Parameter{frame[p], Bytes(frame + p + 2, frame + p + 2 + n)});
            p += 2 + n;
        }
        dropFront(frameSize);
        packets.push_back(std::move(packet));
    }

    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
    return packets;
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
