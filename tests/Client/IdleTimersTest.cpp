// What waits on the clock while nothing happens: an idle program should wake up only for
// work it has.
#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

TEST(IdleTimers, WithoutEarbudsOnlyTheTickWaitsAndThePairedListIsReadEveryTenSeconds) {
    ClientHarness h;
    h.bluetooth.removeDevice(ClientHarness::address);
    h.make().start();
    EXPECT_EQ(h.clock.pendingCount(), 1u) << "the tick, and no wear poll";
    EXPECT_EQ(h.bluetooth.pairedReads(), 1);
    h.clock.advance(8s); // ticks at 2, 4, 6 and 8 s find the same empty list
    EXPECT_EQ(h.bluetooth.pairedReads(), 1);
    h.clock.advance(2s);
    EXPECT_EQ(h.bluetooth.pairedReads(), 2);

    // Earbuds paired meanwhile are found at the next read of the list.
    h.bluetooth.addDevice(PairedDevice{ClientHarness::address, QStringLiteral("FreeBuds 5i"), true},
                          &h.earbuds);
    h.clock.advance(10s);
    EXPECT_EQ(h.client->deviceName(), QStringLiteral("FreeBuds 5i"));
}

TEST(IdleTimers, TheWearPollIsArmedOnlyWhileConnectedEarbudsPauseOnRemoval) {
    ClientHarness h;
    h.earbuds.state().autoPause = true;
    auto& client = h.connected();
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);
    EXPECT_EQ(h.clock.pendingCount(), 2u) << "the tick and the wear poll";

    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::autoPause, {{1, {0}}}));
    h.clock.advance(100ms);
    ASSERT_EQ(client.autoPause(), false);
    EXPECT_EQ(h.clock.pendingCount(), 1u) << "nothing to poll for";

    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::autoPause, {{1, {1}}}));
    h.clock.advance(100ms);
    EXPECT_EQ(h.clock.pendingCount(), 2u);

    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s);
    ASSERT_EQ(client.status(), FreeBudsClient::Status::disconnected);
    EXPECT_EQ(h.clock.pendingCount(), 1u) << "a link that is down has nothing to poll";

    client.shutdown();
    EXPECT_EQ(h.clock.pendingCount(), 0u);
}

TEST(IdleTimers, ARequestThatEndsTakesItsTimeOutAlong) {
    ClientHarness h;
    auto& client = h.connected();
    const std::size_t idle = h.clock.pendingCount();
    ASSERT_EQ(idle, 1u);

    // Answered: the three panel reads leave nothing armed behind them.
    client.refreshForPanel();
    h.clock.advance(100ms);
    ASSERT_FALSE(client.activeRound().has_value());
    EXPECT_EQ(h.clock.pendingCount(), idle);

    // Torn down while waiting: the time-out goes with the request.
    h.earbuds.setIgnored(CommandID::battery);
    client.refreshForPanel();
    h.clock.advance(100ms);
    ASSERT_EQ(client.pendingCount(), 1u);
    h.earbuds.closeFromPeer();
    h.clock.advance(100ms);
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(h.clock.pendingCount(), idle);
}
