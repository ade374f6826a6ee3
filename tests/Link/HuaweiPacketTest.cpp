#include "Link/HuaweiPacket.h"
#include "Link/CRC16.h"
#include "Link/CommandID.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

using namespace tavelin;
using tavelin::test::hex;
using tavelin::test::hexString;

namespace {

struct FrameCase {
    const char* name;
    HuaweiPacket packet;
    const char* frame;
};

HuaweiPacket rawPacket(std::uint16_t command, Bytes body) {
    return HuaweiPacket::raw(command, std::move(body));
}

} // namespace

TEST(HuaweiPacket, EncodesWorkedFrames) {
    const std::vector<FrameCase> cases = {
        {"battery read", HuaweiPacket::read(0x0108, {1, 2, 3}),
         "5A 00 09 00 01 08 01 00 02 00 03 00 FB B9"},
        {"empty wear read", HuaweiPacket::read(0x2B25, std::vector<std::uint8_t>{}),
         "5A 00 03 00 2B 25 C3 91"},
        {"feature read", HuaweiPacket::write(0x2BB4, {{1, {0x18}}, {2, {}}}),
         "5A 00 08 00 2B B4 01 01 18 02 00 B2 BB"},
        {"adaptive awareness",
         HuaweiPacket::write(0x2B04, {{1, {0x02, 0x04}}, {3, {0x01}}, {4, {0x05}}}),
         "5A 00 0D 00 2B 04 01 02 02 04 03 01 01 04 01 05 F8 A2"},
        {"raw body", rawPacket(0x2B6A, {0x01, 0x01}), "5A 00 05 00 2B 6A 01 01 4F F2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexString(c.packet.encoded()), hexString(hex(c.frame))) << c.name;
    }
}

TEST(HuaweiPacket, BodyRules) {
    // No items and no raw body: marker, LEN 3 (two bytes), reserved, command, checksum.
    EXPECT_EQ(HuaweiPacket(0x1234, {}).encoded().size(), 8u);

    // A raw body replaces the items.
    HuaweiPacket both(0x2B6A, {Parameter{9, {1, 2, 3}}});
    both.rawBody = Bytes{0x01, 0x01};
    EXPECT_EQ(both.encoded(), hex("5A 00 05 00 2B 6A 01 01 4F F2"));

    // A 300-byte value is cut to 255 bytes: LEN grows by 257.
    const Bytes longValue(300, 0xAB);
    const Bytes frame = HuaweiPacket(0x0001, {Parameter{7, longValue}}).encoded();
    ASSERT_EQ(frame.size(), 8u + 257u);
    EXPECT_EQ((frame[1] << 8) | frame[2], 3 + 257);
    EXPECT_EQ(frame[6], 7);
    EXPECT_EQ(frame[7], 0xFF);

    // Read requests: empty items in the order given; 0x0107 asks for 32 types.
    const auto ordered = HuaweiPacket::read(0x2B25, {4, 1});
    ASSERT_EQ(ordered.parameters.size(), 2u);
    EXPECT_EQ(ordered.parameters[0], (Parameter{4, {}}));
    std::vector<std::uint8_t> all(32);
    for (std::uint8_t i = 0; i < 32; ++i) {
        all[i] = i;
    }
    const Bytes info = HuaweiPacket::read(CommandID::deviceInfo, all).encoded();
    EXPECT_EQ((info[1] << 8) | info[2], 0x43);
}

TEST(HuaweiPacket, RefusesBodiesTooLongForTheLengthField) {
    // 65532 body bytes is the largest body whose LEN fits; one more must not wrap.
    HuaweiPacket fits = HuaweiPacket::raw(0x0001, Bytes(HuaweiPacket::maxBodyLength, 0));
    const auto ok = fits.encodedChecked();
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(((*ok)[1] << 8) | (*ok)[2], 0xFFFF);

    HuaweiPacket tooLong = HuaweiPacket::raw(0x0001, Bytes(HuaweiPacket::maxBodyLength + 1, 0));
    EXPECT_FALSE(tooLong.encodedChecked().has_value());
    EXPECT_TRUE(tooLong.encoded().empty());

    // Items: 258 items of 255 bytes make a body above the limit.
    std::vector<Parameter> many(258, Parameter{1, Bytes(255, 0)});
    EXPECT_FALSE(HuaweiPacket(0x0001, many).encodedChecked().has_value());
}

TEST(HuaweiPacket, Readers) {
    const HuaweiPacket p(0x0001,
                         {Parameter{1, {0x05, 0x06}}, Parameter{1, {0x07}}, Parameter{2, {0xFB}},
                          Parameter{3, {0xFB, 0x14}}, Parameter{4, {}}});
    EXPECT_EQ(p.value(1), (Bytes{0x05, 0x06}));
    EXPECT_FALSE(p.byte(1).has_value()) << "only the first item of a type counts";
    EXPECT_EQ(p.int8List(1), (std::vector<std::int8_t>{5, 6}));
    EXPECT_EQ(p.int8(2), std::int8_t{-5});
    EXPECT_EQ(p.byte(2), std::uint8_t{0xFB});
    EXPECT_EQ(p.int8List(3), (std::vector<std::int8_t>{-5, 20}));
    EXPECT_FALSE(p.int8List(4).has_value());
    EXPECT_EQ(p.value(4), Bytes{});
    EXPECT_FALSE(p.value(9).has_value());
    EXPECT_FALSE(p.byte(9).has_value());
}

TEST(CRC16, Xmodem) {
    EXPECT_EQ(CRC16::xmodem(Bytes{}), 0x0000);
    const std::string digits = "0123456789";
    const Bytes bytes(digits.begin(), digits.end());
    EXPECT_EQ(CRC16::xmodem(ByteView(bytes).subspan(1)), 0x31C3);
    const Bytes oneToNine(bytes.begin() + 1, bytes.end());
    EXPECT_EQ(CRC16::xmodem(oneToNine), 0x31C3);
}

TEST(CRC16, EightBytesAtATimeAgreeWithTheBitwiseDefinition) {
    // Every length from empty to well past two eight-byte steps, so each split of a body into
    // whole steps and a byte-wise tail is covered.
    const auto bitwise = [](ByteView bytes) {
        unsigned crc = 0;
        for (const std::uint8_t b : bytes) {
            crc ^= unsigned{b} << 8;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 0x8000U) ? ((crc << 1) ^ 0x1021U) : (crc << 1);
            }
            crc &= 0xFFFFU;
        }
        return static_cast<std::uint16_t>(crc);
    };
    Bytes bytes;
    std::uint32_t seed = 12345;
    for (int length = 0; length <= 40; ++length) {
        EXPECT_EQ(CRC16::xmodem(bytes), bitwise(bytes)) << "length " << length;
        seed = seed * 1103515245U + 12345U;
        bytes.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
    const Bytes ones(1029, 0xFF);
    EXPECT_EQ(CRC16::xmodem(ones), bitwise(ones));
}
