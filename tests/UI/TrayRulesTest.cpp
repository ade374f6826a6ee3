#include "Model/StatusLabel.h"
#include "Shell/TrayClick.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;
using namespace std::chrono_literals;
using Status = FreeBudsClient::Status;

namespace {

BatteryState battery(std::optional<int> left, std::optional<int> right,
                     std::optional<int> global = std::nullopt) {
    BatteryState state;
    state.left = left;
    state.right = right;
    state.global = global;
    return state;
}

} // namespace

TEST(StatusLabel, LevelDescriptionSymbolAndTitle) {
    struct Case {
        const char* what;
        Status status;
        BatteryState battery;
        std::optional<ANCMode> mode;
        bool showBattery;
        std::optional<int> level;
        const char* description;
        const char* symbol;
        const char* title;
    };
    const std::vector<Case> cases{
        {"connected, shown", Status::connected, battery(83, 90), ANCMode::cancellation, true, 83,
         "Tavelin, battery 83%", "earbuds", " 83%"},
        {"level hidden by the user", Status::connected, battery(83, 90), ANCMode::off, false, 83,
         "Tavelin, battery 83%", "earbuds", ""},
        {"awareness", Status::connected, battery(50, 50), ANCMode::awareness, true, 50,
         "Tavelin, battery 50%", "ear.badge.waveform", " 50%"},
        {"one earbud: the overall level", Status::connected, battery(40, std::nullopt, 45),
         std::nullopt, true, 45, "Tavelin, battery 45%", "earbuds", " 45%"},
        {"connected, nothing read", Status::connected, BatteryState{}, std::nullopt, true,
         std::nullopt, "Tavelin", "earbuds", ""},
        {"not connected: no level", Status::noAnswer, battery(83, 90), ANCMode::awareness, true,
         std::nullopt, "Tavelin", "earbuds", ""},
        {"disconnected", Status::disconnected, battery(10, 10), ANCMode::awareness, true,
         std::nullopt, "Tavelin", "earbuds", ""},
        {"no earbuds", Status::noDevice, BatteryState{}, std::nullopt, true, std::nullopt,
         "Tavelin", "earbuds", ""},
        {"empty and full", Status::connected, battery(0, 100), ANCMode::off, true, 0,
         "Tavelin, battery 0%", "earbuds", " 0%"},
    };
    for (const Case& c : cases) {
        const StatusLabel label = StatusLabel::make(c.status, c.battery, c.mode, c.showBattery);
        EXPECT_EQ(label.level, c.level) << c.what;
        EXPECT_EQ(label.description, QString::fromUtf8(c.description)) << c.what;
        EXPECT_EQ(label.symbol, QString::fromUtf8(c.symbol)) << c.what;
        EXPECT_EQ(label.title, QString::fromUtf8(c.title)) << c.what;
    }
}

TEST(TrayClick, ChoosesBetweenQuickToggleShowAndHide) {
    using Action = TrayClick::Action;
    const TrayClick left{TrayClick::Button::primary, false};
    const TrayClick altLeft{TrayClick::Button::primary, true};
    const TrayClick right{TrayClick::Button::secondary, false};
    struct Case {
        const char* what;
        TrayClick click;
        bool visible;
        std::chrono::milliseconds sinceHidden;
        Action expected;
    };
    const std::vector<Case> cases{
        {"left, hidden long ago", left, false, 10s, Action::showPanel},
        {"left, shown", left, true, 10s, Action::hidePanel},
        {"left, just hidden", left, false, 249ms, Action::stayHidden},
        {"left, hidden a quarter second ago", left, false, 250ms, Action::showPanel},
        {"left, never hidden", left, false, std::chrono::milliseconds::max(), Action::showPanel},
        {"right, hidden", right, false, 10s, Action::quickToggle},
        {"right, shown", right, true, 10s, Action::quickToggle},
        {"alt-left, hidden", altLeft, false, 10s, Action::quickToggle},
        {"alt-left, just hidden", altLeft, false, 0ms, Action::quickToggle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.click.action(c.visible, c.sinceHidden), c.expected) << c.what;
    }
}

TEST(TrayClick, QuickToggleSwitchesBetweenCancellingAndAwareness) {
    EXPECT_EQ(TrayClick::quickToggleTarget(true, ANCMode::cancellation), ANCMode::awareness);
    EXPECT_EQ(TrayClick::quickToggleTarget(true, ANCMode::awareness), ANCMode::cancellation);
    EXPECT_EQ(TrayClick::quickToggleTarget(true, ANCMode::off), ANCMode::cancellation);
    EXPECT_EQ(TrayClick::quickToggleTarget(true, std::nullopt), std::nullopt)
        << "mode not read yet";
    EXPECT_EQ(TrayClick::quickToggleTarget(false, ANCMode::cancellation), std::nullopt);
}
