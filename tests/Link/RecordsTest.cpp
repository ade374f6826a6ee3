#include "Link/ANCState.h"
#include "Link/BatteryState.h"
#include "Link/ConnectedDevice.h"
#include "Link/DeviceInfo.h"
#include "Link/FitTestCollector.h"
#include "Link/FitTestState.h"
#include "Link/GestureSettings.h"
#include "Link/HuaweiPacket.h"
#include "Link/Side.h"
#include "Link/ToggleState.h"
#include "Link/WearState.h"

#include <gtest/gtest.h>

#include <QMetaProperty>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tavelin {
namespace {

TEST(BatteryState, Summary) {
    struct Row {
        std::optional<int> left, right, global;
        std::optional<int> expected;
    };
    const std::vector<Row> rows{
        {40, 35, 80, 35},
        {35, 40, 80, 35},
        {std::nullopt, 35, 80, 80},
        {40, std::nullopt, 80, 80},
        {std::nullopt, 35, std::nullopt, 35},
        {40, std::nullopt, std::nullopt, 40},
        {std::nullopt, std::nullopt, 80, 80},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row& row : rows) {
        BatteryState battery;
        battery.left = row.left;
        battery.right = row.right;
        battery.global = row.global;
        battery.caseLevel = 5; // never part of the summary
        EXPECT_EQ(battery.summary(), row.expected)
            << row.left.value_or(-1) << " " << row.right.value_or(-1) << " "
            << row.global.value_or(-1);
    }
}

TEST(BatteryState, GadgetShowsAbsentAsInvalid) {
    BatteryState battery;
    battery.right = 35;
    battery.chargingCase = true;
    const QMetaObject& meta = BatteryState::staticMetaObject;
    auto read = [&](const char* property) {
        return meta.property(meta.indexOfProperty(property)).readOnGadget(&battery);
    };
    EXPECT_FALSE(read("left").isValid());
    EXPECT_EQ(read("right").toInt(), 35);
    EXPECT_EQ(read("summary").toInt(), 35);
    EXPECT_TRUE(read("chargingCase").toBool());
    EXPECT_FALSE(read("chargingLeft").toBool());
}

TEST(Records, InitialValuesAreAbsentOrFalse) {
    EXPECT_EQ(BatteryState{}, (BatteryState{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                            false, false, false}));
    const ANCState anc;
    EXPECT_FALSE(anc.mode || anc.cancellationLevel || anc.awarenessLevel || anc.adaptiveIntensity);
    const DeviceInfo info;
    EXPECT_FALSE(info.model || info.submodel || info.firmware || info.hardware || info.serial);
    const ToggleState toggles;
    EXPECT_FALSE(toggles.adaptiveVolume || toggles.conversationAwareness ||
                 toggles.singleEarbudANC || toggles.headControl);
    const GestureSettings gestures;
    EXPECT_TRUE(gestures.pinch.empty());
    EXPECT_FALSE(gestures.pinchHoldLeft || gestures.doubleTap || gestures.ancCycle ||
                 gestures.swipe);
    const WearState wear;
    EXPECT_FALSE(wear.leftInEar || wear.rightInEar || wear.leftInCase || wear.rightInCase);
    EXPECT_EQ(FitTestState{}, FitTestState::idle());
}

TEST(ANCState, GadgetShowsLevelsAsCodes) {
    ANCState anc;
    anc.mode = ANCMode::awareness;
    anc.awarenessLevel = AwarenessLevel::adaptive;
    const QMetaObject& meta = ANCState::staticMetaObject;
    auto read = [&](const char* property) {
        return meta.property(meta.indexOfProperty(property)).readOnGadget(&anc);
    };
    EXPECT_EQ(read("mode").toInt(), 2);
    EXPECT_EQ(read("awarenessLevel").toInt(), 4);
    EXPECT_FALSE(read("cancellationLevel").isValid());
    EXPECT_FALSE(read("adaptiveIntensity").isValid());
}

TEST(WearState, Update) {
    struct Row {
        const char* label;
        std::vector<Parameter> items;
        WearState expected;
    };
    WearState start;
    start.leftInEar = true;
    start.leftInCase = true;
    const std::vector<Row> rows{
        {"only right in ear", {{2, {1}}}, {true, true, true, false}},
        {"two bytes change nothing", {{1, {0, 0}}, {2, {1, 1}}}, start},
        {"empty value changes nothing", {{1, {}}}, start},
        {"byte 2 counts as false", {{1, {2}}}, {false, false, true, false}},
        {"byte 0 clears", {{3, {0}}}, {true, false, false, false}},
        {"all four", {{4, {1}}, {3, {0}}, {2, {1}}, {1, {0}}}, {false, true, false, true}},
        {"other types ignored", {{0, {1}}, {5, {1}}}, start},
        {"first item of a type wins", {{2, {1}}, {2, {0}}}, {true, true, true, false}},
    };
    for (const Row& row : rows) {
        WearState wear = start;
        wear.update(HuaweiPacket(0x2B25, row.items));
        EXPECT_EQ(wear, row.expected) << row.label;
    }
}

TEST(WearState, EitherAndBoth) {
    WearState wear;
    EXPECT_FALSE(wear.anyInEar());
    wear.rightInEar = true;
    EXPECT_TRUE(wear.anyInEar());
    EXPECT_FALSE(wear.bothInEar());
    wear.leftInEar = true;
    EXPECT_TRUE(wear.bothInEar());
    wear.rightInEar = false;
    wear.rightInCase = true;
    EXPECT_TRUE(wear.anyInEar());
    EXPECT_FALSE(wear.bothInEar());
}

TEST(ConnectedDevice, AddressFromID) {
    const std::vector<std::pair<QString, Bytes>> rows{
        {QStringLiteral("a1b2c3d4e5f6"), {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6}},
        {QStringLiteral("0a1B"), {0x0A, 0x1B}},
        {QStringLiteral("a"), {}},
        {QString(), {}},
        {QStringLiteral("zz11"), {0x11}},
        {QStringLiteral("abc"), {0xAB}},
        // Only two hex digits make a byte: no signs, prefixes or spaces.
        {QStringLiteral("+1-1 10x"), {}},
        {QStringLiteral("ff00"), {0xFF, 0x00}},
    };
    for (const auto& [id, expected] : rows) {
        const ConnectedDevice device{
            id, QStringLiteral("Phone"), DeviceKind::phone, true, false, false, false};
        EXPECT_EQ(device.address(), expected) << id.toStdString();
    }
}

TEST(ConnectedDevice, BuiltFromFieldsWithPlayingOff) {
    const ConnectedDevice device{QStringLiteral("001122334455"),
                                 QStringLiteral("Laptop"),
                                 DeviceKind::computer,
                                 true,
                                 true,
                                 false,
                                 true};
    EXPECT_FALSE(device.isPlaying);
    ConnectedDevice playing = device;
    playing.isPlaying = true;
    EXPECT_NE(device, playing);
    const QMetaObject& meta = ConnectedDevice::staticMetaObject;
    EXPECT_EQ(meta.property(meta.indexOfProperty("kind")).readOnGadget(&device).toString(),
              QStringLiteral("computer"));
}

TEST(PinchSlot, EqualByBothFieldsAndUsableAsKey) {
    using Slot = GestureSettings::PinchSlot;
    std::unordered_set<Slot> seen;
    for (PinchKind kind : allCases<PinchKind>()) {
        seen.insert(Slot{kind, false});
        seen.insert(Slot{kind, true});
    }
    EXPECT_EQ(seen.size(), 8U);
    EXPECT_NE((Slot{PinchKind::once, false}), (Slot{PinchKind::once, true}));
    EXPECT_NE((Slot{PinchKind::once, true}), (Slot{PinchKind::twice, true}));

    GestureSettings a;
    a.pinch[Slot{PinchKind::twice, true}] = 2;
    GestureSettings b;
    b.pinch[Slot{PinchKind::twice, false}] = 2;
    EXPECT_NE(a, b);
    b.pinch.clear();
    b.pinch[Slot{PinchKind::twice, true}] = 2;
    EXPECT_EQ(a, b);
}

TEST(Side, WireByteAndName) {
    EXPECT_EQ(wireByte(Side::left), 0);
    EXPECT_EQ(wireByte(Side::right), 1);
    EXPECT_EQ(name(Side::left).toStdString(), "left");
    EXPECT_EQ(name(Side::right).toStdString(), "right");
}

TEST(FitTestState, EqualityAndNames) {
    EXPECT_EQ(FitTestState::finished(FitQuality::good, FitQuality::adjust),
              FitTestState::finished(FitQuality::good, FitQuality::adjust));
    EXPECT_NE(FitTestState::finished(FitQuality::good, FitQuality::adjust),
              FitTestState::finished(FitQuality::adjust, FitQuality::good));
    EXPECT_NE(FitTestState::running(), FitTestState::failed());
    EXPECT_FALSE(FitTestState::noisy().left().has_value());

    const std::vector<std::pair<FitTestState, std::string>> names{
        {FitTestState::idle(), "idle"},
        {FitTestState::running(), "running"},
        {FitTestState::noisy(), "noisy"},
        {FitTestState::needsBothInEar(), "needsBothInEar"},
        {FitTestState::needsSoundOutput(), "needsSoundOutput"},
        {FitTestState::failed(), "failed"},
        {FitTestState::finished(FitQuality::good, FitQuality::good), "finished"},
    };
    for (const auto& [state, expected] : names) {
        EXPECT_EQ(name(state.kind()).toStdString(), expected);
    }
    EXPECT_EQ(name(FitQuality::good).toStdString(), "good");
    EXPECT_EQ(name(FitQuality::adjust).toStdString(), "adjust");
}

TEST(FitTestCollector, Sequences) {
    using Q = FitQuality;
    using Result = std::optional<FitTestState>;
    struct Step {
        std::uint8_t code;
        Result expected;
    };
    struct Row {
        const char* label;
        std::vector<Step> steps;
    };
    const std::vector<Row> rows{
        {"left adjust then right good",
         {{1, std::nullopt}, {2, FitTestState::finished(Q::adjust, Q::good)}}},
        {"right first", {{3, std::nullopt}, {0, FitTestState::finished(Q::good, Q::adjust)}}},
        {"noisy keeps what was collected",
         {{0, std::nullopt},
          {4, FitTestState::noisy()},
          {2, FitTestState::finished(Q::good, Q::good)}}},
        {"unknown codes yield nothing",
         {{9, std::nullopt}, {5, std::nullopt}, {255, std::nullopt}}},
        {"a repeated ear replaces its result",
         {{0, std::nullopt}, {1, std::nullopt}, {3, FitTestState::finished(Q::adjust, Q::adjust)}}},
        {"finished again after finishing",
         {{0, std::nullopt},
          {2, FitTestState::finished(Q::good, Q::good)},
          {3, FitTestState::finished(Q::good, Q::adjust)},
          {1, FitTestState::finished(Q::adjust, Q::adjust)}}},
    };
    for (const Row& row : rows) {
        FitTestCollector collector;
        EXPECT_EQ(collector, FitTestCollector{});
        for (std::size_t index = 0; index < row.steps.size(); ++index) {
            EXPECT_EQ(collector.apply(row.steps[index].code), row.steps[index].expected)
                << row.label << ", step " << index;
        }
    }
}

TEST(FitTestCollector, UnknownCodeChangesNothing) {
    FitTestCollector collector;
    collector.apply(1);
    const FitTestCollector before = collector;
    EXPECT_EQ(collector.apply(9), std::nullopt);
    EXPECT_EQ(collector.apply(4), FitTestState::noisy());
    EXPECT_EQ(collector, before);
    EXPECT_EQ(collector.left, FitQuality::adjust);
    EXPECT_FALSE(collector.right.has_value());
}

} // namespace
} // namespace tavelin
