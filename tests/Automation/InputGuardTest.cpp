#include "Automation/InputGuard.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

const InputGuard::Time guardT0 = InputGuard::Time{} + 1000h;
const QString earbudsName = QStringLiteral("HUAWEI FreeBuds Pro 3");

const AudioInputDevice guardEarbuds{7, QStringLiteral("HUAWEI FreeBuds Pro 3 Headset"), false};
const AudioInputDevice usbMic{3, QStringLiteral("USB Microphone"), false};
const AudioInputDevice builtIn{1, QStringLiteral("Built-in Audio Analog Stereo"), true};
const std::vector<AudioInputDevice> inputs{usbMic, guardEarbuds, builtIn};

/// One look with the earbuds as the default input.
InputGuard::Action look(InputGuard& guard, InputGuard::Time now) {
    return guard.decide(true, true, earbudsName, guardEarbuds, inputs, now);
}

} // namespace

TEST(InputGuard, SwitchesToTheFirstBuiltInInputThatIsNotTheEarbuds) {
    InputGuard guard;
    const std::vector<AudioInputDevice> list{
        usbMic, AudioInputDevice{9, QStringLiteral("freebuds pro"), true}, builtIn,
        AudioInputDevice{2, QStringLiteral("Second built-in"), true}};
    EXPECT_EQ(guard.decide(true, true, earbudsName, guardEarbuds, list, guardT0),
              InputGuard::Action::switching(builtIn));
    EXPECT_EQ(guard.switches(), 1);
    EXPECT_EQ(guard.lastSwitchAt(), guardT0);
}

TEST(InputGuard, DoesNothingUnlessTheEarbudsAreTheDefaultInput) {
    InputGuard guard;
    EXPECT_EQ(guard.decide(true, true, earbudsName, std::nullopt, inputs, guardT0),
              InputGuard::Action::none());
    EXPECT_EQ(guard.decide(true, true, earbudsName, usbMic, inputs, guardT0),
              InputGuard::Action::none());
    // Only built-in devices that are the earbuds, or none at all.
    const AudioInputDevice builtInEarbuds{4, QStringLiteral("FreeBuds"), true};
    EXPECT_EQ(
        guard.decide(true, true, earbudsName, guardEarbuds, {usbMic, builtInEarbuds}, guardT0),
        InputGuard::Action::none());
    EXPECT_EQ(guard, InputGuard{});
}

TEST(InputGuard, TheEarbudsChosenAgainWithinTenSecondsAreRespectedUntilReset) {
    InputGuard guard;
    ASSERT_TRUE(look(guard, guardT0).switchTo);
    EXPECT_EQ(look(guard, guardT0 + 9999ms), InputGuard::Action::none());
    EXPECT_TRUE(guard.respecting());
    EXPECT_EQ(look(guard, guardT0 + 1h), InputGuard::Action::none());

    guard.reset();
    EXPECT_EQ(guard, InputGuard{});
    EXPECT_TRUE(look(guard, guardT0 + 2h).switchTo);
}

TEST(InputGuard, AtMostThreeSwitchesTenSecondsApart) {
    InputGuard guard;
    EXPECT_TRUE(look(guard, guardT0).switchTo);
    EXPECT_TRUE(look(guard, guardT0 + 10s).switchTo);
    EXPECT_TRUE(look(guard, guardT0 + 20s).switchTo);
    EXPECT_EQ(look(guard, guardT0 + 30s), InputGuard::Action::none());
    EXPECT_EQ(guard.switches(), 3);
    EXPECT_FALSE(guard.respecting());
}

TEST(InputGuard, ASwitchTimeInTheFutureDoesNotCountAsRecent) {
    InputGuard guard;
    ASSERT_TRUE(look(guard, guardT0).switchTo);
    // The clock was set back.
    EXPECT_TRUE(look(guard, guardT0 - 5s).switchTo);
    EXPECT_FALSE(guard.respecting());
}

TEST(InputGuard, AFailedSwitchCountsNeitherTowardsTheLimitNorTheWindow) {
    InputGuard guard;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ASSERT_TRUE(look(guard, guardT0 + std::chrono::seconds(attempt)).switchTo) << attempt;
        guard.switchFailed();
        EXPECT_EQ(guard.switches(), 0);
        EXPECT_EQ(guard.lastSwitchAt(), std::nullopt);
    }
    guard.switchFailed();
    EXPECT_EQ(guard.switches(), 0);
}

TEST(InputGuard, OffDisconnectedOrNamelessResets) {
    struct Case {
        bool enabled;
        bool connected;
        QString name;
    };
    const Case cases[] = {{false, true, earbudsName}, {true, false, earbudsName}, {true, true, {}}};
    for (const Case& c : cases) {
        InputGuard guard;
        ASSERT_TRUE(look(guard, guardT0).switchTo);
        ASSERT_EQ(look(guard, guardT0 + 1s), InputGuard::Action::none());
        EXPECT_EQ(guard.decide(c.enabled, c.connected, c.name, guardEarbuds, inputs, guardT0 + 2s),
                  InputGuard::Action::none());
        EXPECT_EQ(guard, InputGuard{});
    }
}

TEST(InputGuard, EarbudsMatchByNameEitherWayIgnoringCase) {
    const auto device = [](const char* name) { return AudioInputDevice{1, name, false}; };
    EXPECT_TRUE(InputGuard::isEarbuds(device("Headset (huawei freebuds pro 3)"), earbudsName));
    EXPECT_TRUE(InputGuard::isEarbuds(device("FreeBuds Pro"), earbudsName));
    EXPECT_FALSE(InputGuard::isEarbuds(device("FreeBuds 5i"), earbudsName));
    EXPECT_FALSE(InputGuard::isEarbuds(device(""), earbudsName));
}
