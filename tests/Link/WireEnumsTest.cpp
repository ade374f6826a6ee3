#include "Link/ANCMode.h"
#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Link/CustomEqualizerAction.h"
#include "Link/DeviceKind.h"
#include "Link/EqualizerPreset.h"
#include "Link/GestureCode.h"
#include "Link/PinchKind.h"
#include "Link/SoundPreference.h"
#include "Link/SpatialAudio.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelin {
namespace {

template <typename E> struct Case {
    E value;
    long long code;
    std::string name;
};

// Checks one enumeration against its table, given in listing order: both directions of the
// code mapping, the listing order itself and the case names the log writes.
template <typename E> void expectWireEnum(const std::vector<Case<E>>& table) {
    const auto& all = allCases<E>();
    ASSERT_EQ(all.size(), table.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
        const Case<E>& expected = table[index];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(all[index], expected.value) << "listing order";
        EXPECT_EQ(static_cast<long long>(code(expected.value)), expected.code);
        EXPECT_EQ(fromCode<E>(expected.code), expected.value);
        EXPECT_EQ(name(expected.value).toStdString(), expected.name);
    }
}

// Numbers that are no case's code in any enumeration here, beside the per-enum ones.
template <typename E> void expectNoCase(const std::vector<long long>& codes) {
    for (long long raw : codes) {
        EXPECT_EQ(fromCode<E>(raw), std::nullopt) << raw;
    }
    EXPECT_EQ(fromCode<E>(-1), std::nullopt);
    EXPECT_EQ(fromCode<E>(LLONG_MIN), std::nullopt);
    EXPECT_EQ(fromCode<E>(LLONG_MAX), std::nullopt);
    EXPECT_EQ(fromCode<E>(ULLONG_MAX), std::nullopt);
}

TEST(WireEnums, ANCMode) {
    expectWireEnum<ANCMode>({
        {ANCMode::off, 0, "off"},
        {ANCMode::cancellation, 1, "cancellation"},
        {ANCMode::awareness, 2, "awareness"},
    });
    expectNoCase<ANCMode>({3});
}

TEST(WireEnums, CancellationLevelListsComfortFirstThoughNormalIsZero) {
    expectWireEnum<CancellationLevel>({
        {CancellationLevel::comfort, 1, "comfort"},
        {CancellationLevel::normal, 0, "normal"},
        {CancellationLevel::ultra, 2, "ultra"},
        {CancellationLevel::dynamic, 3, "dynamic"},
    });
    expectNoCase<CancellationLevel>({4});
}

TEST(WireEnums, AwarenessLevel) {
    expectWireEnum<AwarenessLevel>({
        {AwarenessLevel::normal, 2, "normal"},
        {AwarenessLevel::voiceBoost, 1, "voiceBoost"},
        {AwarenessLevel::adaptive, 4, "adaptive"},
    });
    expectNoCase<AwarenessLevel>({0, 3, 5, 6, 255});
}

TEST(WireEnums, SpatialAudio) {
    expectWireEnum<SpatialAudio>({
        {SpatialAudio::off, 0, "off"},
        {SpatialAudio::fixed, 2, "fixed"},
        {SpatialAudio::headTracking, 1, "headTracking"},
    });
    expectNoCase<SpatialAudio>({3});
}

TEST(WireEnums, EqualizerPreset) {
    expectWireEnum<EqualizerPreset>({
        {EqualizerPreset::adaptive, 17, "adaptive"},
        {EqualizerPreset::balanced, 5, "balanced"},
        {EqualizerPreset::voice, 9, "voice"},
        {EqualizerPreset::bass, 2, "bass"},
        {EqualizerPreset::classic, 201, "classic"},
        {EqualizerPreset::movie, 13, "movie"},
        {EqualizerPreset::podcast, 15, "podcast"},
        {EqualizerPreset::games, 14, "games"},
        {EqualizerPreset::impact, 16, "impact"},
    });
    // Neighbours of real codes, and custom profile ids.
    expectNoCase<EqualizerPreset>({0, 1, 3, 100, 200, 202, 201 + 256});
}

TEST(WireEnums, SoundPreference) {
    expectWireEnum<SoundPreference>({
        {SoundPreference::connectivity, 0, "connectivity"},
        {SoundPreference::quality, 1, "quality"},
    });
    expectNoCase<SoundPreference>({2});
}

TEST(WireEnums, PinchKindCodesAreBytes) {
    expectWireEnum<PinchKind>({
        {PinchKind::once, 0, "once"},
        {PinchKind::twice, 1, "twice"},
        {PinchKind::thrice, 2, "thrice"},
        {PinchKind::hold, 3, "hold"},
    });
    // 256 must not wrap round to `once`.
    expectNoCase<PinchKind>({4, 255, 256, 259});
    EXPECT_EQ(fromCode<PinchKind>(std::uint8_t{3}), PinchKind::hold);
    static_assert(std::is_same_v<decltype(code(PinchKind::once)), std::uint8_t>);
}

TEST(WireEnums, CustomEqualizerAction) {
    expectWireEnum<CustomEqualizerAction>({
        {CustomEqualizerAction::preview, 0, "preview"},
        {CustomEqualizerAction::save, 1, "save"},
        {CustomEqualizerAction::delete_, 2, "delete"},
    });
    expectNoCase<CustomEqualizerAction>({3, 256, 258});
}

TEST(WireEnums, DecodesFromAnyIntegerWidth) {
    EXPECT_EQ(fromCode<EqualizerPreset>(std::uint8_t{201}), EqualizerPreset::classic);
    EXPECT_EQ(fromCode<ANCMode>(std::int8_t{-1}), std::nullopt);
    EXPECT_EQ(fromCode<ANCMode>(std::int8_t{2}), ANCMode::awareness);
    EXPECT_EQ(fromCode<CancellationLevel>(std::uint64_t{3}), CancellationLevel::dynamic);
    // A large unsigned number whose low bits match a code is still no case.
    EXPECT_EQ(fromCode<ANCMode>(std::uint64_t{1} << 32U), std::nullopt);
    EXPECT_EQ(fromCode<ANCMode>((std::int64_t{1} << 32) + 1), std::nullopt);
}

TEST(WireEnums, QuickToggle) {
    EXPECT_EQ(quickToggled(ANCMode::off), ANCMode::cancellation);
    EXPECT_EQ(quickToggled(ANCMode::cancellation), ANCMode::awareness);
    EXPECT_EQ(quickToggled(ANCMode::awareness), ANCMode::cancellation);
}

TEST(WireEnums, MenuBarSymbol) {
    EXPECT_EQ(menuBarSymbol(std::nullopt).toStdString(), "earbuds");
    EXPECT_EQ(menuBarSymbol(ANCMode::off).toStdString(), "earbuds");
    EXPECT_EQ(menuBarSymbol(ANCMode::cancellation).toStdString(), "earbuds");
    EXPECT_EQ(menuBarSymbol(ANCMode::awareness).toStdString(), "ear.badge.waveform");
}

TEST(WireEnums, VisiblePresets) {
    using P = EqualizerPreset;
    const std::vector<P> all(allCases<P>().begin(), allCases<P>().end());
    struct Row {
        const char* label;
        std::optional<std::vector<int>> offered;
        std::optional<int> selected;
        std::vector<P> expected;
    };
    const std::vector<Row> rows{
        {"nothing offered yet", std::nullopt, std::nullopt, all},
        {"empty offer", std::vector<int>{}, 5, all},
        // Kept in listing order, not in the order offered or by code.
        {"offer plus selected",
         std::vector<int>{5, 2},
         13,
         {P::balanced, P::bass, P::classic, P::movie}},
        {"unknown codes only", std::vector<int>{99}, std::nullopt, {P::classic}},
        {"classic offered is not doubled",
         std::vector<int>{201, 17},
         201,
         {P::adaptive, P::classic}},
        {"custom profile selected",
         std::vector<int>{16, 9},
         100,
         {P::voice, P::classic, P::impact}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(visiblePresets(row.offered, row.selected), row.expected) << row.label;
    }
}

TEST(WireEnums, DeviceKindFromTypeByte) {
    EXPECT_EQ(deviceKind(4), DeviceKind::computer);
    EXPECT_EQ(deviceKind(1), DeviceKind::phone);
    for (std::uint8_t other : {0, 2, 3, 5, 255}) {
        EXPECT_EQ(deviceKind(other), DeviceKind::other) << int{other};
    }
    EXPECT_EQ(name(DeviceKind::computer).toStdString(), "computer");
    EXPECT_EQ(name(DeviceKind::phone).toStdString(), "phone");
    EXPECT_EQ(name(DeviceKind::other).toStdString(), "other");
}

TEST(WireEnums, GestureCodes) {
    EXPECT_EQ(GestureCode::none, -1);
    EXPECT_EQ(static_cast<std::uint8_t>(GestureCode::none), 0xFF);
    EXPECT_EQ(GestureCode::ancCycles, (std::array<std::int8_t, 4>{2, 4, 3, 1}));
    // Same number, different families.
    EXPECT_EQ(GestureCode::tapPlayPause, 1);
    EXPECT_EQ(GestureCode::rejectCall, 1);
    EXPECT_EQ(GestureCode::tapPrevious, 7);
    EXPECT_EQ(GestureCode::pressNoiseControl, 10);
    EXPECT_EQ(GestureCode::holdNoiseControl, 6);
}

} // namespace
} // namespace tavelin
