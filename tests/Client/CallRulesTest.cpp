#include "Link/CommandID.h"
#include "support/ClientHarness.h"
#include "support/FakePlaybackBackend.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const AudioInputDevice earbudsInput{7, QStringLiteral("HUAWEI FreeBuds Pro 3 (headset)"), false};
const AudioInputDevice builtIn{1, QStringLiteral("Built-in Audio Analog Stereo"), true};

/// A client over emulated earbuds in awareness, on a computer with a built-in microphone and
/// the earbuds' microphone, whose call detector the test sets. The tick runs every 2 s.
class CallRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.enableLog();
        h.earbuds.state().anc.mode = ANCMode::awareness;
        FreeBudsClient& c = h.make();
        c.inputControl.defaultInput = [this] {
            ++platformQueries;
            return currentInput;
        };
        c.inputControl.allInputs = [this] {
            ++platformQueries;
            return std::vector<AudioInputDevice>{earbudsInput, builtIn};
        };
        c.inputControl.setDefaultInput = [this](const AudioInputDevice& device,
                                                std::function<void(bool)> done) {
            switchedTo.push_back(device);
            if (holdAnswers) {
                heldAnswers.push_back(std::move(done));
                return;
            }
            if (switchWorks) {
                currentInput = device;
            }
            done(switchWorks);
        };
        c.micActive = [this](const QString& name) {
            ++detectorAsked;
            EXPECT_EQ(name, FakePlaybackBackend::earbudsName);
            return inCall;
        };
        c.start();
        h.clock.advance(3s);
        ASSERT_EQ(c.status(), FreeBudsClient::Status::connected);
        ASSERT_EQ(c.anc().mode, ANCMode::awareness);
    }

    FreeBudsClient& client() { return *h.client; }
    void ticks(int count) { h.clock.advance(count * FreeBudsClient::tickInterval); }
    std::vector<HuaweiPacket> modeWrites() const {
        return h.earbuds.received(CommandID::setNoiseControl);
    }

    ClientHarness h;
    std::optional<AudioInputDevice> currentInput = earbudsInput;
    bool switchWorks = true;
    /// The sound server's answers to switches, kept back while `holdAnswers` is set.
    bool holdAnswers = false;
    std::vector<std::function<void(bool)>> heldAnswers;
    std::vector<AudioInputDevice> switchedTo;
    int platformQueries = 0;
    bool inCall = false;
    int detectorAsked = 0;
};

} // namespace

TEST_F(CallRulesTest, WithBothSettingsOffNothingIsAsked) {
    inCall = true;
    ticks(5);
    EXPECT_EQ(platformQueries, 0);
    EXPECT_EQ(detectorAsked, 0);
    EXPECT_EQ(client().inputGuard(), InputGuard{});
    EXPECT_EQ(client().callRule(), CallANCRule{});
    EXPECT_TRUE(h.logLines(QStringLiteral("call")).isEmpty());
}

TEST_F(CallRulesTest, TheBuiltInMicrophoneIsGivenBackUntilTheUserChoosesTheEarbuds) {
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    ticks(1);
    EXPECT_EQ(switchedTo, std::vector<AudioInputDevice>{builtIn});
    EXPECT_EQ(client().inputGuard().switches(), 1);
    EXPECT_EQ(h.logLines(QStringLiteral("call")),
              QStringList{"earbuds became the input; gave it back to \"Built-in Audio Analog "
                          "Stereo\": done"});

    // The user picks the earbuds again at once: that choice stands for the connection.
    currentInput = earbudsInput;
    ticks(10);
    EXPECT_EQ(switchedTo.size(), 1u);
    EXPECT_TRUE(client().inputGuard().respecting());
}

TEST_F(CallRulesTest, AFailedSwitchIsTriedAgainAtTheNextTick) {
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    switchWorks = false;
    ticks(4);
    EXPECT_EQ(switchedTo.size(), 4u);
    EXPECT_EQ(client().inputGuard().switches(), 0);
    EXPECT_EQ(h.logLines(QStringLiteral("call")).last(),
              QStringLiteral(
                  "earbuds became the input; gave it back to \"Built-in Audio Analog Stereo\": "
                  "failed"));
}

TEST_F(CallRulesTest, AnUnansweredSwitchIsNoUserChoiceAndALateRefusalIsTriedAgain) {
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    holdAnswers = true;
    ticks(1);
    ASSERT_EQ(heldAnswers.size(), 1u);
    EXPECT_TRUE(h.logLines(QStringLiteral("call")).isEmpty()) << "logged once answered";

    // The earbuds are still the input while the server has not answered: the rule waits
    // instead of taking that for the user's choice, and asks nothing more meanwhile.
    ticks(3);
    EXPECT_EQ(switchedTo.size(), 1u);
    EXPECT_FALSE(client().inputGuard().respecting());

    heldAnswers.front()(false);
    EXPECT_EQ(client().inputGuard().switches(), 0);
    EXPECT_EQ(h.logLines(QStringLiteral("call")),
              QStringList{"earbuds became the input; gave it back to \"Built-in Audio Analog "
                          "Stereo\": failed"});
    ticks(1);
    ASSERT_EQ(switchedTo.size(), 2u);
    heldAnswers.back()(true);
    EXPECT_EQ(client().inputGuard().switches(), 1);
    EXPECT_EQ(h.logLines(QStringLiteral("call")).last(),
              QStringLiteral(
                  "earbuds became the input; gave it back to \"Built-in Audio Analog Stereo\": "
                  "done"));
}

TEST_F(CallRulesTest, TurningTheMicrophoneRuleOffResetsItOnceAndThenAsksNothing) {
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    ticks(1);
    currentInput = earbudsInput;
    ticks(1);
    ASSERT_TRUE(client().inputGuard().respecting());

    h.settings->setValue(FreeBudsClient::useComputerMicKey, false);
    const int queries = platformQueries;
    ticks(1);
    EXPECT_EQ(client().inputGuard(), InputGuard{});
    ticks(5);
    EXPECT_EQ(platformQueries, queries);

    // On again: a clean record switches again.
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    ticks(1);
    EXPECT_EQ(switchedTo.size(), 2u);
}

TEST_F(CallRulesTest, ACallTurnsOnNoiseCancellingAndItsEndPutsTheModeBack) {
    h.settings->setValue(FreeBudsClient::callANCKey, true);
    client().startTimedPlan(TimedPlan::sleep);
    ticks(1);
    EXPECT_EQ(detectorAsked, 1);
    EXPECT_FALSE(client().callRule().isInCall());

    inCall = true;
    ticks(1);
    EXPECT_EQ(client().anc().mode, ANCMode::cancellation);
    EXPECT_EQ(client().callRule().saved(), ANCMode::awareness);
    // The rule's mode change leaves a running plan alone.
    EXPECT_TRUE(client().timedPlan().has_value());

    inCall = false;
    ticks(2); // quiet for 2 s: the call goes on
    EXPECT_EQ(client().anc().mode, ANCMode::cancellation);
    ticks(1); // quiet for 4 s
    EXPECT_EQ(client().anc().mode, ANCMode::awareness);
    EXPECT_EQ(h.earbuds.state().anc.mode, ANCMode::awareness);
    EXPECT_EQ(modeWrites().size(), 2u);
    EXPECT_EQ(h.logLines(QStringLiteral("call")),
              (QStringList{"call rule: noise control -> cancellation",
                           "call rule: noise control -> awareness"}));
}

TEST_F(CallRulesTest, TurningTheNoiseRuleOffDuringACallPutsTheModeBack) {
    h.earbuds.state().anc.mode = ANCMode::off;
    client().setANCMode(ANCMode::off);
    h.clock.advance(1s);
    h.settings->setValue(FreeBudsClient::callANCKey, true);
    inCall = true;
    ticks(1);
    ASSERT_EQ(client().anc().mode, ANCMode::cancellation);

    h.settings->setValue(FreeBudsClient::callANCKey, false);
    const int asked = detectorAsked;
    ticks(1);
    EXPECT_EQ(client().anc().mode, ANCMode::off);
    EXPECT_FALSE(client().callRule().isInCall());
    EXPECT_EQ(detectorAsked, asked);
    EXPECT_EQ(h.logLines(QStringLiteral("call")).last(),
              QStringLiteral("call rule: noise control -> off"));
}

TEST_F(CallRulesTest, TheLinkGoingDownForgetsBothRulesWithoutRestoring) {
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    h.settings->setValue(FreeBudsClient::callANCKey, true);
    inCall = true;
    ticks(1);
    ASSERT_TRUE(client().callRule().isInCall());
    ASSERT_EQ(client().inputGuard().switches(), 1);
    const auto writes = modeWrites().size();

    h.bluetooth.setConnected(ClientHarness::address, false);
    ticks(1);
    EXPECT_EQ(client().callRule(), CallANCRule{});
    EXPECT_EQ(client().inputGuard(), InputGuard{});
    EXPECT_EQ(modeWrites().size(), writes);
    EXPECT_EQ(h.logLines(QStringLiteral("call")).size(), 2);
}

TEST(CallDetector, ACallIsSomethingRecordingWhileTheOutputIsTheEarbuds) {
    FakePlaybackBackend fake;
    fake.current = FakePlaybackBackend::onEarbuds({}, {QStringLiteral("us.zoom.xos")});
    EXPECT_TRUE(FreeBudsClient::defaultMicActive(FakePlaybackBackend::earbudsName));
    fake.current = FakePlaybackBackend::onEarbuds({QStringLiteral("org.videolan.vlc")});
    EXPECT_FALSE(FreeBudsClient::defaultMicActive(FakePlaybackBackend::earbudsName));
    EXPECT_EQ(fake.calls.size(), 2);
}
