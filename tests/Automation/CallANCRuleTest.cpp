#include "Automation/CallANCRule.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace std::chrono_literals;
using RuleAction = CallANCRule::Action;

namespace {

const CallANCRule::Time t0 = CallANCRule::Time{} + 1000h;

} // namespace

TEST(CallANCRule, ACallSwitchesToCancellationAndFourQuietSecondsPutTheModeBack) {
    CallANCRule rule;
    EXPECT_EQ(rule.update(true, true, ANCMode::awareness, true, t0),
              RuleAction::setting(ANCMode::cancellation));
    EXPECT_EQ(rule.saved(), ANCMode::awareness);
    EXPECT_EQ(rule.update(true, true, ANCMode::cancellation, true, t0 + 2s), RuleAction::none());

    // Quiet, then a call again: the quiet time starts over.
    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 4s), RuleAction::none());
    EXPECT_EQ(rule.quietSince(), t0 + 4s);
    EXPECT_EQ(rule.update(true, true, ANCMode::cancellation, true, t0 + 6s), RuleAction::none());
    EXPECT_EQ(rule.quietSince(), std::nullopt);

    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 8s), RuleAction::none());
    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 11999ms),
              RuleAction::none());
    EXPECT_TRUE(rule.isInCall());
    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 12s),
              RuleAction::setting(ANCMode::awareness));
    EXPECT_EQ(rule, CallANCRule{});
}

TEST(CallANCRule, NothingIsSentWhenCancellationWasOnBeforeOrIsOffAfter) {
    CallANCRule already;
    EXPECT_EQ(already.update(true, true, ANCMode::cancellation, true, t0), RuleAction::none());
    EXPECT_TRUE(already.isInCall());
    EXPECT_EQ(already.update(true, false, ANCMode::cancellation, true, t0 + 1s),
              RuleAction::none());
    EXPECT_EQ(already.update(true, false, ANCMode::cancellation, true, t0 + 5s),
              RuleAction::none());
    EXPECT_FALSE(already.isInCall());

    // The user chose off during the call: it stays off.
    CallANCRule changed;
    ASSERT_EQ(changed.update(true, true, ANCMode::awareness, true, t0),
              RuleAction::setting(ANCMode::cancellation));
    EXPECT_EQ(changed.update(true, false, ANCMode::off, true, t0 + 1s), RuleAction::none());
    EXPECT_EQ(changed.update(true, false, ANCMode::off, true, t0 + 5s), RuleAction::none());
    EXPECT_FALSE(changed.isInCall());
}

TEST(CallANCRule, NoCallBeginsWhileTheModeIsUnknownOrTheChannelIsDown) {
    CallANCRule rule;
    EXPECT_EQ(rule.update(true, true, std::nullopt, true, t0), RuleAction::none());
    EXPECT_FALSE(rule.isInCall());
    EXPECT_EQ(rule.update(true, true, ANCMode::off, false, t0), RuleAction::none());
    EXPECT_FALSE(rule.isInCall());
    EXPECT_EQ(rule.update(true, true, ANCMode::off, true, t0 + 2s),
              RuleAction::setting(ANCMode::cancellation));

    // In a call the channel goes down: the record stays as it is.
    const CallANCRule during = rule;
    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, false, t0 + 10s), RuleAction::none());
    EXPECT_EQ(rule, during);
}

TEST(CallANCRule, TurningTheSettingOffEndsTheCallAndRestoresOnlyWithTheChannelUp) {
    CallANCRule up;
    ASSERT_EQ(up.update(true, true, ANCMode::off, true, t0),
              RuleAction::setting(ANCMode::cancellation));
    EXPECT_EQ(up.update(false, false, ANCMode::cancellation, true, t0 + 2s),
              RuleAction::setting(ANCMode::off));
    EXPECT_EQ(up, CallANCRule{});

    CallANCRule down;
    ASSERT_EQ(down.update(true, true, ANCMode::off, true, t0),
              RuleAction::setting(ANCMode::cancellation));
    EXPECT_EQ(down.update(false, false, ANCMode::cancellation, false, t0 + 2s), RuleAction::none());
    EXPECT_EQ(down, CallANCRule{});
}

TEST(CallANCRule, ResetForgetsTheCallWithoutRestoring) {
    CallANCRule rule;
    ASSERT_TRUE(rule.update(true, true, ANCMode::awareness, true, t0).set);
    ASSERT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 1s), RuleAction::none());
    rule.reset();
    EXPECT_EQ(rule, CallANCRule{});
    EXPECT_EQ(rule.update(true, false, ANCMode::cancellation, true, t0 + 10s), RuleAction::none());
}
