#include "Link/PacketDecoder.h"
#include "Link/CRC16.h"
#include "Records/DiagnosticLog.h"
#include "Settings/MemorySettingsStore.h"
#include "support/Hex.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavelin;
using namespace std::chrono_literals;
using tavelin::test::hex;

namespace {

const PacketDecoder::TimePoint t0{};
const Bytes batteryFrame = hex("5A 00 09 00 01 08 01 00 02 00 03 00 FB B9");
const Bytes wearFrame = hex("5A 00 03 00 2B 25 C3 91");

HuaweiPacket batteryRead() {
    return HuaweiPacket::read(0x0108, {1, 2, 3});
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

} // namespace

TEST(PacketDecoder, WholeAndByteByByte) {
    PacketDecoder decoder;
    const auto packets = decoder.feed(batteryFrame, t0);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], batteryRead());
    EXPECT_EQ(decoder.bufferedBytes(), 0u);

    PacketDecoder slow;
    for (std::size_t i = 0; i < batteryFrame.size(); ++i) {
        const auto out = slow.feed(ByteView(&batteryFrame[i], 1), t0);
        if (i + 1 < batteryFrame.size()) {
            EXPECT_TRUE(out.empty()) << "byte " << i;
        } else {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0], batteryRead());
        }
    }
}

TEST(PacketDecoder, SeveralFramesAndPartialTail) {
    PacketDecoder decoder;
    const Bytes tail(wearFrame.begin(), wearFrame.begin() + 5);
    const auto out = decoder.feed(concat({batteryFrame, wearFrame, batteryFrame, tail}), t0);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].command, 0x2B25);
    EXPECT_EQ(decoder.bufferedBytes(), 5u);
    const auto rest = decoder.feed(ByteView(wearFrame).subspan(5), t0);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].command, 0x2B25);
}

TEST(PacketDecoder, Resynchronises) {
    struct Case {
        const char* name;
        Bytes input;
        std::size_t packets;
        std::size_t buffered;
    };
    Bytes badCrc = batteryFrame;
    badCrc.back() ^= 0x01;
    // A damaged frame whose body holds a true frame: the inner frame is still found.
    Bytes wrapper = hex("5A 00 0D 00 01 08");
    wrapper.insert(wrapper.end(), wearFrame.begin(), wearFrame.end());
    wrapper.insert(wrapper.end(), {0x00, 0x00, 0x00, 0x00});
    const std::vector<Case> cases = {
        {"noise without a marker", hex("01 02 03 AA BB"), 0, 0},
        {"noise before a partial header", hex("AA BB 5A 00"), 0, 2},
        {"reserved byte not zero", concat({hex("5A 00 09 01"), wearFrame}), 1, 0},
        {"bad checksum", badCrc, 0, 0},
        {"true frame inside a damaged one", wrapper, 1, 0},
        {"garbage between frames", concat({batteryFrame, hex("FF 00 5A 11"), wearFrame}), 2, 0},
    };
    for (const auto& c : cases) {
        PacketDecoder decoder;
        EXPECT_EQ(decoder.feed(c.input, t0).size(), c.packets) << c.name;
        EXPECT_EQ(decoder.bufferedBytes(), c.buffered) << c.name;
        EXPECT_EQ(decoder.refusedLengths(), 0) << c.name;
    }
}

TEST(PacketDecoder, LengthLimits) {
    // LEN 3 (no body) and LEN 1024 are accepted.
    PacketDecoder decoder;
    EXPECT_EQ(decoder.feed(wearFrame, t0).size(), 1u);
    const HuaweiPacket big = HuaweiPacket::raw(0x0001, Bytes(1021, 0x00));
    EXPECT_EQ(decoder.feed(big.encoded(), t0).size(), 1u);
    EXPECT_FALSE(decoder.lastRefusalLog().has_value());

    // LEN 1025 and LEN 2 are refused and counted; the first refusal is noted at once.
    PacketDecoder refusing;
    refusing.feed(hex("5A 04 01 00 01"), t0);
    EXPECT_TRUE(refusing.lastRefusalLog().has_value());
    EXPECT_EQ(refusing.refusedLengths(), 0);
    refusing.feed(hex("5A 00 02 00 01"), t0 + 1s);
    EXPECT_EQ(refusing.refusedLengths(), 1);
}

TEST(PacketDecoder, ItemRunningIntoChecksumEndsTheList) {
    const HuaweiPacket p = HuaweiPacket::raw(0x2BB4, hex("01 01 18 02 05 00"));
    PacketDecoder decoder;
    const auto out = decoder.feed(p.encoded(), t0);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].parameters.size(), 1u);
    EXPECT_EQ(out[0].parameters[0], (Parameter{1, {0x18}}));
    EXPECT_FALSE(out[0].rawBody.has_value());

    // A single stray body byte is ignored the same way.
    const auto stray = decoder.feed(HuaweiPacket::raw(0x0001, {0x07}).encoded(), t0);
    ASSERT_EQ(stray.size(), 1u);
    EXPECT_TRUE(stray[0].parameters.empty());
}

TEST(PacketDecoder, ResetDropsHalfAFrame) {
    PacketDecoder decoder;
    decoder.feed(ByteView(batteryFrame).first(8), t0);
    decoder.reset();
    EXPECT_EQ(decoder.bufferedBytes(), 0u);
    EXPECT_EQ(decoder.feed(batteryFrame, t0).size(), 1u);
}

class PacketDecoderNotes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<MemorySettingsStore>();
        SettingsStore::setStandard(store);
        DiagnosticLog::setDirectoryOverride(dir.path().toStdString());
    }
    void TearDown() override {
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }
    QStringList packetLines() {
        QStringList out;
        for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
            if (line.contains(QLatin1String("[packet]"))) {
                out << line.mid(line.indexOf(QLatin1String("] ")) + 2);
            }
        }
        return out;
    }
    QTemporaryDir dir;
    std::shared_ptr<MemorySettingsStore> store;
};

TEST_F(PacketDecoderNotes, NotesAtMostEveryThirtySeconds) {
    store->setValue(DiagnosticLog::defaultsKey, true);
    PacketDecoder decoder;
    decoder.feed(hex("5A 04 01 00"), t0);
    decoder.feed(hex("5A 04 01 00"), t0 + 10s);
    decoder.feed(hex("5A 00 02 00"), t0 + 31s);
    EXPECT_EQ(packetLines(),
              (QStringList{"refused a header with length 1025 (valid: 3 to 1024); 1 refused "
                           "since the last note",
                           "refused a header with length 2 (valid: 3 to 1024); 2 refused since "
                           "the last note"}));
}

TEST_F(PacketDecoderNotes, CountingRestartsWithTheLogOff) {
    PacketDecoder decoder;
    decoder.feed(hex("5A 04 01 00"), t0);
    decoder.feed(hex("5A 04 01 00"), t0 + 10s);
    EXPECT_EQ(decoder.refusedLengths(), 1);
    decoder.feed(hex("5A 04 01 00"), t0 + 31s);
    EXPECT_EQ(decoder.refusedLengths(), 0);
    EXPECT_EQ(decoder.lastRefusalLog(), t0 + 31s);
    // A clock that went backwards counts as inside the interval.
    decoder.feed(hex("5A 04 01 00"), t0);
    EXPECT_EQ(decoder.refusedLengths(), 1);
    EXPECT_TRUE(packetLines().isEmpty());
}

TEST(PacketDecoder, AgreesWithTheStepByStepRulesOnAMixedStream) {
    // The rules as written, one byte dropped at a time from the front of a plain buffer.
    struct Reference {
        Bytes buffer;
        int refused = 0;
        std::vector<HuaweiPacket> feed(ByteView bytes) {
            buffer.insert(buffer.end(), bytes.begin(), bytes.end());
            std::vector<HuaweiPacket> out;
            const auto drop = [this](std::size_t n) {
                buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
            };
            while (!buffer.empty()) {
                const auto marker = std::find(buffer.begin(), buffer.end(), 0x5A);
                if (marker == buffer.end()) {
                    buffer.clear();
                    break;
                }
                drop(static_cast<std::size_t>(marker - buffer.begin()));
                if (buffer.size() < 4) {
                    break;
                }
                if (buffer[3] != 0) {
                    drop(1);
                    continue;
                }
                const std::size_t len = (std::size_t{buffer[1]} << 8) | buffer[2];
                if (len < 3 || len > 1024) {
                    ++refused;
                    drop(1);
                    continue;
                }
                if (buffer.size() < len + 5) {
                    break;
                }
                const unsigned crc = (unsigned{buffer[len + 3]} << 8) | buffer[len + 4];
                if (CRC16::xmodem(ByteView(buffer).first(len + 3)) != crc) {
                    drop(1);
                    continue;
                }
                HuaweiPacket packet;
                packet.command = static_cast<std::uint16_t>((buffer[4] << 8) | buffer[5]);
                for (std::size_t p = 6; p + 2 <= len + 3 && p + 2 + buffer[p + 1] <= len + 3;
                     p += 2 + buffer[p + 1]) {
                    packet.parameters.push_back(
                        Parameter{buffer[p], Bytes(buffer.begin() + p + 2,
                                                   buffer.begin() + p + 2 + buffer[p + 1])});
                }
                drop(len + 5);
                out.push_back(std::move(packet));
            }
            return out;
        }
    };

    std::uint32_t seed = 2026;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1664525U + 1013904223U;
        return (seed >> 8) % bound;
    };
    Bytes stream;
    for (int i = 0; i < 400; ++i) {
        HuaweiPacket packet;
        packet.command = static_cast<std::uint16_t>(next(0x10000));
        for (std::uint32_t items = next(6); items > 0; --items) {
            // Lengths on both sides of what an item keeps without allocating, with start
            // markers among the bytes.
            Bytes value(next(40));
            for (auto& b : value) {
                b = static_cast<std::uint8_t>(next(3) == 0 ? 0x5A : next(256));
            }
            packet.parameters.push_back(Parameter{static_cast<std::uint8_t>(next(256)), value});
        }
        Bytes frame = packet.encoded();
        switch (next(6)) {
        case 0: // a damaged byte anywhere: checksum, header or body
            frame[next(static_cast<std::uint32_t>(frame.size()))] ^= 0x10;
            break;
        case 1: // an impossible length or a reserved byte that is not zero
            frame[next(2) == 0 ? 1 : 3] = 0x77;
            break;
        case 2: // an item claiming more than the body holds, with the checksum fixed up
            if (frame.size() > 10) {
                frame[7] = 0xFF;
                const std::uint16_t crc = CRC16::xmodem(ByteView(frame).first(frame.size() - 2));
                frame[frame.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
                frame[frame.size() - 1] = static_cast<std::uint8_t>(crc);
            }
            break;
        default:
            break;
        }
        stream.insert(stream.end(), frame.begin(), frame.end());
        for (std::uint32_t noise = next(4); noise > 0; --noise) {
            stream.push_back(static_cast<std::uint8_t>(next(3) == 0 ? 0x5A : next(256)));
        }
    }

    PacketDecoder decoder;
    Reference reference;
    std::size_t packets = 0;
    for (std::size_t at = 0; at < stream.size();) {
        // Pieces from single bytes to several frames at once.
        const std::size_t n =
            std::min<std::size_t>(next(4) == 0 ? 1 + next(3000) : 1 + next(40), stream.size() - at);
        const ByteView piece = ByteView(stream).subspan(at, n);
        const auto expected = reference.feed(piece);
        ASSERT_EQ(decoder.feed(piece, t0), expected) << "piece at " << at;
        ASSERT_EQ(decoder.bufferedBytes(), reference.buffer.size()) << "piece at " << at;
        packets += expected.size();
        at += n;
    }
    EXPECT_GT(packets, 200u) << "the stream must hold mostly good frames";
    EXPECT_GT(reference.refused, 10);
    EXPECT_EQ(decoder.refusedLengths(), reference.refused - 1) << "all but the first, noted";
}
