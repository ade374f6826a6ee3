#include "Link/Requests.h"
#include "Link/CommandID.h"
#include "Link/FeatureCode.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

using namespace tavelin;
using tavelin::test::hex;
using tavelin::test::hexString;

namespace {

CustomEqualizer profile(int id, std::vector<int> gains, QString name) {
    CustomEqualizer p;
    p.id = id;
    p.gains = std::move(gains);
    p.name = std::move(name);
    return p;
}

Bytes item(const HuaweiPacket& p, std::uint8_t type) {
    return p.value(type).value_or(Bytes{0xEE});
}

} // namespace

TEST(Requests, WorkedFrames) {
    struct Case {
        const char* name;
        HuaweiPacket packet;
        const char* frame;
    };
    const std::vector<Case> cases = {
        {"classic", Requests::equalizer(EqualizerPreset::classic),
         "5A 00 1D 00 2B 49 01 01 C9 02 01 0A 05 01 01 03 0A FB 14 1E 0A 00 00 E7 F6 0A 00 04 03 "
         "32 30 31 C3 67"},
        {"voice boost", Requests::awareness(AwarenessLevel::voiceBoost, 7),
         "5A 00 07 00 2B 04 01 02 02 01 A4 6E"},
        {"adaptive 5", Requests::awareness(AwarenessLevel::adaptive, 5),
         "5A 00 0D 00 2B 04 01 02 02 04 03 01 01 04 01 05 F8 A2"},
        {"adaptive volume on", Requests::feature(FeatureCode::adaptiveVolume, 1),
         "5A 00 09 00 2B B4 01 01 02 02 01 01 03 C0"},
        {"flat preview",
         *Requests::customEqualizer(profile(100, std::vector<int>(10, 0), "Flat"),
                                    CustomEqualizerAction::preview),
         "5A 00 1E 00 2B 49 01 01 64 02 01 0A 05 01 00 03 0A 00 00 00 00 00 00 00 00 00 00 04 04 "
         "46 6C 61 74 87 A2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexString(c.packet.encoded()), hexString(hex(c.frame))) << c.name;
    }
}

TEST(Requests, PlainPresetsCarryTheirCode) {
    const std::vector<std::pair<EqualizerPreset, std::uint8_t>> presets = {
        {EqualizerPreset::adaptive, 17}, {EqualizerPreset::balanced, 5},
        {EqualizerPreset::voice, 9},     {EqualizerPreset::bass, 2},
        {EqualizerPreset::movie, 13},    {EqualizerPreset::podcast, 15},
        {EqualizerPreset::games, 14},    {EqualizerPreset::impact, 16},
    };
    for (const auto& [preset, expected] : presets) {
        const HuaweiPacket p = Requests::equalizer(preset);
        EXPECT_EQ(p.command, CommandID::setEqualizer);
        EXPECT_EQ(p.parameters, (std::vector<Parameter>{{1, {expected}}})) << int(expected);
    }
}

TEST(Requests, AwarenessIntensity) {
    const std::vector<std::pair<std::optional<int>, std::uint8_t>> cases = {
        {-3, 0}, {42, 10}, {std::nullopt, 5}, {0, 0}, {10, 10}};
    for (const auto& [given, sent] : cases) {
        EXPECT_EQ(item(Requests::awareness(AwarenessLevel::adaptive, given), 4), Bytes{sent});
    }
    EXPECT_EQ(Requests::awareness(AwarenessLevel::normal, 3).parameters,
              (std::vector<Parameter>{{1, {2, 2}}}));
}

TEST(Requests, CaseOpeningTone) {
    EXPECT_EQ(item(Requests::caseOpeningTone(true, {0x03, 0x00, 0x07}), 2), hex("03 01 07"));
    EXPECT_EQ(item(Requests::caseOpeningTone(false, {0x03, 0x01}), 2), hex("03 00"));
    EXPECT_EQ(item(Requests::caseOpeningTone(true, {0x09}), 2), hex("09"));
    EXPECT_EQ(item(Requests::caseOpeningTone(true, {0x09}), 1), Bytes{FeatureCode::caseOptions});
}

TEST(Requests, CustomEqualizerLimits) {
    const auto clamped = Requests::customEqualizer(profile(120, {200, -200, 5}, "x"),
                                                   CustomEqualizerAction::delete_);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(item(*clamped, 3), hex("7F 80 05"));
    EXPECT_EQ(item(*clamped, 5), Bytes{2});

    const auto longName = Requests::customEqualizer(profile(100, {}, QString(30, QLatin1Char('a'))),
                                                    CustomEqualizerAction::save);
    EXPECT_EQ(item(*longName, 4), Bytes(24, 'a'));

    // 23 ASCII letters then a two-byte letter: the letter would end at byte 25, so it is left out.
    const auto split = Requests::customEqualizer(
        profile(100, {}, QString(23, QLatin1Char('b')) + QStringLiteral("é")),
        CustomEqualizerAction::save);
    EXPECT_EQ(item(*split, 4), Bytes(23, 'b'));

    EXPECT_FALSE(Requests::customEqualizer(profile(256, {}, "x"), CustomEqualizerAction::save));
    EXPECT_FALSE(Requests::customEqualizer(profile(-1, {}, "x"), CustomEqualizerAction::save));
    EXPECT_FALSE(Requests::customEqualizer(profile(100, std::vector<int>(256, 0), "x"),
                                           CustomEqualizerAction::save));
}
