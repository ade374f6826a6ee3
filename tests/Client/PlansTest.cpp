#include "Link/CommandID.h"
#include "Records/LogFormat.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// The noise-control writes the earbuds received, as [mode, second byte].
std::vector<Bytes> planModeWrites(const EmulatedEarbuds& earbuds) {
    std::vector<Bytes> out;
    for (const HuaweiPacket& p : earbuds.received(CommandID::setNoiseControl)) {
        out.push_back(p.value(1).value_or(Bytes{}));
    }
    return out;
}

/// Connected earbuds with noise control off, the log on and a pause seam that counts.
struct PlanFixture : ::testing::Test {
    void SetUp() override {
        h.enableLog();
        h.earbuds.state().anc.mode = ANCMode::off;
        h.connected();
        ASSERT_EQ(client().anc().mode, ANCMode::off);
        client().planPause = [this]() -> QCoro::Task<> {
            ++pauses;
            co_await h.clock.sleep(1s); // a pause that takes its time
        };
        h.earbuds.clearReceived();
    }
    FreeBudsClient& client() { return *h.client; }
    QStringList planLines() const { return h.logLines(QStringLiteral("plan")); }

    ClientHarness h;
    int pauses = 0;
};

} // namespace

TEST_F(PlanFixture, FocusCancelsNoiseNowAndSwitchesToAwarenessAtTheEnd) {
    const auto startedAt = h.clock.wallNow();
    client().startTimedPlan(TimedPlan::focus);
    EXPECT_EQ(client().anc().mode, ANCMode::cancellation);
    ASSERT_TRUE(client().timedPlan().has_value());
    EXPECT_EQ(client().timedPlan()->plan, TimedPlan::focus);
    EXPECT_EQ(client().timedPlan()->endsAt, startedAt + 1500s);
    EXPECT_EQ(planLines(), QStringList{QStringLiteral("focus started, ends ") +
                                       LogFormat::utcTime(startedAt + 1500s)});

    h.clock.advance(1499s);
    EXPECT_TRUE(client().timedPlan().has_value());
    EXPECT_EQ(client().anc().mode, ANCMode::cancellation); // the plan's own change stands
    h.clock.advance(1s);
    EXPECT_FALSE(client().timedPlan().has_value());
    h.clock.advance(1s);
    EXPECT_EQ(client().anc().mode, ANCMode::awareness);
    EXPECT_EQ(planModeWrites(h.earbuds), (std::vector<Bytes>{{1, 0xFF}, {2, 0xFF}}));
    EXPECT_EQ(planLines().last(), QStringLiteral("focus ended"));
    EXPECT_EQ(pauses, 0);
}

TEST_F(PlanFixture, APlanEndsAtItsShownEndAlsoWhenTheComputerSleptThroughIt) {
    client().startTimedPlan(TimedPlan::focus);
    const auto endsAt = client().timedPlan()->endsAt;
    h.clock.advance(600s);
    h.clock.suspend(300s); // asleep for part of the plan: the time still counts
    h.clock.advance(599s);
    EXPECT_TRUE(client().timedPlan().has_value());
    h.clock.advance(1s);
    EXPECT_EQ(h.clock.wallNow(), endsAt);
    EXPECT_FALSE(client().timedPlan().has_value());

    // Asleep past the end: the plan ends as soon as the computer wakes.
    client().startTimedPlan(TimedPlan::sleep);
    h.clock.advance(600s);
    h.clock.suspend(3600s);
    h.clock.advance(FreeBudsClient::planStep);
    EXPECT_FALSE(client().timedPlan().has_value());
}

TEST_F(PlanFixture, SleepTurnsNoiseControlOffAndPausesAtTheEnd) {
    client().setANCMode(ANCMode::awareness);
    h.clock.advance(1s);
    h.earbuds.clearReceived();
    client().startTimedPlan(TimedPlan::sleep);
    EXPECT_EQ(client().anc().mode, ANCMode::awareness);
    h.clock.advance(1800s);
    EXPECT_FALSE(client().timedPlan().has_value());
    EXPECT_EQ(planModeWrites(h.earbuds), (std::vector<Bytes>{{0, 0}}));
    EXPECT_EQ(pauses, 1);
    // "sleep ended" waits for the pause.
    EXPECT_EQ(planLines().size(), 1);
    h.clock.advance(1s);
    EXPECT_EQ(client().anc().mode, ANCMode::off);
    EXPECT_EQ(planLines().last(), QStringLiteral("sleep ended"));
}

TEST_F(PlanFixture, CancelEndsThePlanWithoutItsEndAction) {
    client().cancelTimedPlan(); // nothing runs: no line
    EXPECT_TRUE(planLines().isEmpty());

    client().startTimedPlan(TimedPlan::sleep);
    client().cancelTimedPlan();
    EXPECT_FALSE(client().timedPlan().has_value());
    EXPECT_EQ(planLines().last(), QStringLiteral("cancelled"));
    h.clock.advance(2000s);
    EXPECT_TRUE(planModeWrites(h.earbuds).empty());
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(planLines().size(), 2);
}

TEST_F(PlanFixture, ANewPlanReplacesTheRunningOne) {
    client().startTimedPlan(TimedPlan::focus);
    h.clock.advance(100s);
    client().startTimedPlan(TimedPlan::sleep);
    const QStringList lines = planLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], QStringLiteral("cancelled"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("sleep started, ends ")));
    EXPECT_EQ(client().timedPlan()->plan, TimedPlan::sleep);

    // The focus plan's time passes without effect; the sleep plan ends on its own time.
    h.clock.advance(1500s);
    EXPECT_EQ(planModeWrites(h.earbuds), (std::vector<Bytes>{{1, 0xFF}}));
    EXPECT_TRUE(client().timedPlan().has_value());
    h.clock.advance(301s);
    EXPECT_EQ(planModeWrites(h.earbuds), (std::vector<Bytes>{{1, 0xFF}, {0, 0}}));
    EXPECT_EQ(pauses, 1);
}

TEST_F(PlanFixture, SameKindRestartedKeepsOnlyTheNewEndTime) {
    client().startTimedPlan(TimedPlan::sleep);
    h.clock.advance(600s);
    client().startTimedPlan(TimedPlan::sleep);
    h.clock.advance(1200s); // the first plan's end
    EXPECT_TRUE(client().timedPlan().has_value());
    EXPECT_EQ(pauses, 0);
    h.clock.advance(600s);
    EXPECT_FALSE(client().timedPlan().has_value());
    EXPECT_EQ(pauses, 1);
}

TEST_F(PlanFixture, AModeChosenByTheUserEndsThePlanALevelDoesNot) {
    client().startTimedPlan(TimedPlan::focus);
    client().setCancellationLevel(CancellationLevel::ultra);
    client().setAdaptiveIntensity(3);
    EXPECT_TRUE(client().timedPlan().has_value());

    client().perform(TavelinAction::ancOff);
    EXPECT_FALSE(client().timedPlan().has_value());
    EXPECT_EQ(planLines().last(), QStringLiteral("cancelled"));
    h.clock.advance(1600s);
    EXPECT_EQ(client().anc().mode, ANCMode::off);
    EXPECT_FALSE(planLines().contains(QStringLiteral("focus ended")));
}

TEST_F(PlanFixture, WhileDisconnectedNothingStartsAndAnEndHasNoEffect) {
    client().startTimedPlan(TimedPlan::sleep);
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s);
    ASSERT_EQ(client().status(), FreeBudsClient::Status::disconnected);
    const auto running = client().timedPlan();
    ASSERT_TRUE(running.has_value()); // disconnecting does not end a plan

    client().startTimedPlan(TimedPlan::focus);
    EXPECT_EQ(client().timedPlan(), running);

    h.clock.advance(1800s);
    EXPECT_FALSE(client().timedPlan().has_value());
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(planModeWrites(h.earbuds).empty());
    EXPECT_EQ(planLines().size(), 1);
}
