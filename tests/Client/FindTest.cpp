#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

using Sound = std::pair<std::uint8_t, std::uint8_t>; // side, action (0 play, 1 stop)

std::vector<Sound> findPackets(const EmulatedEarbuds& earbuds) {
    std::vector<Sound> out;
    for (const HuaweiPacket& p : earbuds.received(CommandID::findSound)) {
        const Bytes value = p.value(1).value_or(Bytes{});
        EXPECT_EQ(p.parameters.size(), 1u);
        EXPECT_EQ(value.size(), 2u);
        if (value.size() == 2) {
            out.emplace_back(value[0], value[1]);
        }
    }
    return out;
}

/// Connected earbuds, both out of the ears, with the log on.
struct FindFixture : ::testing::Test {
    void SetUp() override {
        h.enableLog();
        h.connected();
        ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
        h.earbuds.clearReceived();
    }
    FreeBudsClient& client() { return *h.client; }
    /// Lets what the earbuds queued arrive: reports come after the answers sent before them.
    void settle() { h.clock.advance(20ms); }
    void wear(bool leftInEar, bool rightInEar, bool leftInCase = false, bool rightInCase = false) {
        h.earbuds.state().wear = WearState{leftInEar, rightInEar, leftInCase, rightInCase};
        h.earbuds.sendWearReport();
        settle();
    }

    ClientHarness h;
};

} // namespace

TEST_F(FindFixture, PlaysAndStopsByItselfAfterThirtySeconds) {
    EXPECT_TRUE(client().findEarbud(Side::right));
    EXPECT_EQ(client().findingSide(), Side::right);
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{1, 0}}));

    h.clock.advance(29s);
    EXPECT_EQ(client().findingSide(), Side::right);
    h.clock.advance(1s);
    EXPECT_EQ(client().findingSide(), std::nullopt);
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{1, 0}, {1, 1}}));
    h.clock.advance(60s);
    EXPECT_EQ(h.logLines(QStringLiteral("find")),
              (QStringList{QStringLiteral("playing the sound on the right earbud"),
                           QStringLiteral("sound stopped")}));
}

TEST_F(FindFixture, OtherSideIsStoppedFirstAndTheSameSideRestartsTheTime) {
    ASSERT_TRUE(client().findEarbud(Side::right));
    h.clock.advance(10s);
    ASSERT_TRUE(client().findEarbud(Side::left));
    EXPECT_EQ(client().findingSide(), Side::left);
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{1, 0}, {1, 1}, {0, 0}}));

    h.clock.advance(20s);
    ASSERT_TRUE(client().findEarbud(Side::left)); // again: only the play, no stop
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{1, 0}, {1, 1}, {0, 0}, {0, 0}}));
    // The first call's 30 s have passed; the second call's have not.
    h.clock.advance(25s);
    EXPECT_EQ(client().findingSide(), Side::left);
    h.clock.advance(5s);
    EXPECT_EQ(client().findingSide(), std::nullopt);
    EXPECT_EQ(findPackets(h.earbuds).back(), (Sound{0, 1}));
    EXPECT_EQ(h.logLines(QStringLiteral("find")).count(QStringLiteral("sound stopped")), 1);
}

TEST_F(FindFixture, StopWithNothingPlayingSendsNothing) {
    client().stopFindingEarbud();
    EXPECT_TRUE(findPackets(h.earbuds).empty());

    ASSERT_TRUE(client().findEarbud(Side::left));
    client().stopFindingEarbud();
    client().stopFindingEarbud();
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{0, 0}, {0, 1}}));
    // The stopped sound's timer does not stop anything later.
    ASSERT_TRUE(client().findEarbud(Side::right));
    h.clock.advance(29s);
    EXPECT_EQ(client().findingSide(), Side::right);
    EXPECT_EQ(h.logLines(QStringLiteral("find")).count(QStringLiteral("sound stopped")), 1);
}

TEST_F(FindFixture, RefusedInAnEarOrWhileNotConnected) {
    wear(true, false);
    EXPECT_FALSE(client().findEarbud(Side::right));

    wear(false, false, true, true); // both in the case: fine
    EXPECT_TRUE(client().findEarbud(Side::right));
    client().stopFindingEarbud();

    // The in-ear report alone is enough to refuse.
    h.earbuds.sendInEarReport(true);
    settle();
    ASSERT_EQ(client().inEar(), true);
    EXPECT_FALSE(client().findEarbud(Side::left));
    h.earbuds.sendInEarReport(false);
    settle();
    EXPECT_TRUE(client().findEarbud(Side::left));
    client().stopFindingEarbud();

    h.earbuds.clearReceived();
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s);
    ASSERT_NE(client().status(), FreeBudsClient::Status::connected);
    EXPECT_FALSE(client().findEarbud(Side::left));
    EXPECT_TRUE(findPackets(h.earbuds).empty());
    EXPECT_EQ(h.logLines(QStringLiteral("find")).count(QStringLiteral("sound stopped")), 2);
}

TEST_F(FindFixture, RefusedAfterAReconnectUntilTheEarbudsSayWhereTheyAre) {
    // An earbud is in an ear when the channel drops; after the reopen the client shows the
    // reset wear state ("nothing in an ear") until the first wear report.
    wear(true, true);
    h.earbuds.setIgnored(CommandID::wear);
    h.earbuds.closeFromPeer();
    h.clock.advance(5s);
    ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
    ASSERT_FALSE(client().wear().anyInEar());
    EXPECT_FALSE(client().findEarbud(Side::left));
    EXPECT_TRUE(findPackets(h.earbuds).empty());

    wear(false, false);
    EXPECT_TRUE(client().findEarbud(Side::left));
}

TEST_F(FindFixture, SendFailureIsLoggedAndChangesNothing) {
    h.earbuds.setSendError(TransportError::writeFailed(-5));
    EXPECT_FALSE(client().findEarbud(Side::left));
    EXPECT_EQ(client().findingSide(), std::nullopt);
    EXPECT_EQ(h.logLines(QStringLiteral("find")),
              QStringList{QStringLiteral("could not start the sound: writeFailed(-5)")});
}

TEST_F(FindFixture, AnEarbudGoingIntoAnEarStopsTheSound) {
    ASSERT_TRUE(client().findEarbud(Side::left));
    wear(false, true);
    EXPECT_EQ(client().findingSide(), std::nullopt);
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{0, 0}, {0, 1}}));
    EXPECT_EQ(h.logLines(QStringLiteral("find")),
              (QStringList{QStringLiteral("playing the sound on the left earbud"),
                           QStringLiteral("an earbud went into an ear: stopping the sound"),
                           QStringLiteral("sound stopped")}));
}

TEST_F(FindFixture, ChannelDropForgetsTheSideAndTheReopenStopsBoth) {
    ASSERT_TRUE(client().findEarbud(Side::right));
    h.earbuds.closeFromPeer();
    settle();
    EXPECT_EQ(client().findingSide(), std::nullopt);
    h.clock.advance(5s);
    ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
    EXPECT_EQ(findPackets(h.earbuds), (std::vector<Sound>{{1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(h.logLines(QStringLiteral("find")).last(),
              QStringLiteral("channel is back: told both earbuds to stop the sound"));
    // The timer of the lost sound does not fire a stop later.
    h.clock.advance(40s);
    EXPECT_EQ(findPackets(h.earbuds).size(), 3u);
}
