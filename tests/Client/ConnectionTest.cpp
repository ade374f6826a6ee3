#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;
using Status = FreeBudsClient::Status;

namespace {

const QString otherAddress = QStringLiteral("AA:BB:CC:DD:EE:02");

} // namespace

TEST(ClientConnection, FindsLinksOpensAndReadsTheState) {
    ClientHarness h;
    h.enableLog();
    auto& client = h.make();
    client.start();
    EXPECT_EQ(client.status(), Status::connecting);
    EXPECT_EQ(client.deviceName(), QStringLiteral("HUAWEI FreeBuds Pro 3"));
    ASSERT_EQ(client.candidates().size(), 1u);
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::connected);
    ASSERT_TRUE(client.lastConnectedAt().has_value());
    EXPECT_EQ(h.settings->value(FreeBudsClient::lastConnectedKey).toDateTime().toMSecsSinceEpoch(),
              std::chrono::duration_cast<std::chrono::milliseconds>(
                  client.lastConnectedAt()->time_since_epoch())
                  .count());
    h.clock.advance(3s);
    EXPECT_EQ(client.info().model, h.earbuds.state().info.model);
    EXPECT_EQ(h.logLines(QStringLiteral("status")),
              (QStringList{"noDevice -> connecting", "connecting -> connected"}));
    EXPECT_EQ(h.logLines(QStringLiteral("channel")),
              QStringList{"opening the control channel (attempt after 0 silent ones)"});
}

TEST(ClientConnection, NoSupportedEarbudsMeansNoDevice) {
    ClientHarness h;
    h.bluetooth.removeDevice(ClientHarness::address);
    h.bluetooth.addDevice(PairedDevice{otherAddress, QStringLiteral("Keyboard"), true});
    auto& client = h.make();
    client.start();
    EXPECT_EQ(client.status(), Status::noDevice);
    EXPECT_TRUE(client.candidates().empty());

    // A selected device is used even when its name does not pass the filter.
    client.setSelectedAddress(otherAddress);
    h.clock.advance(2s);
    EXPECT_EQ(client.deviceName(), QStringLiteral("Keyboard"));
    EXPECT_NE(client.status(), Status::noDevice);
}

TEST(ClientConnection, PairedListIsCachedForTenSeconds) {
    ClientHarness h;
    auto& client = h.make();
    client.start();
    const int first = h.bluetooth.pairedReads();
    EXPECT_EQ(first, 1);
    h.clock.advance(8s); // ticks at 2, 4, 6, 8
    EXPECT_EQ(h.bluetooth.pairedReads(), 1);
    h.clock.advance(2s); // the list is 10 s old at this tick
    EXPECT_EQ(h.bluetooth.pairedReads(), 2);

    // A selected address that is no longer paired re-lists on every tick.
    client.setSelectedAddress(otherAddress);
    h.clock.advance(4s);
    EXPECT_EQ(h.bluetooth.pairedReads(), 4);
    EXPECT_EQ(client.status(), Status::connected) << "the first candidate is used meanwhile";
}

TEST(ClientConnection, OpenFailureRetriesAfterEightSeconds) {
    ClientHarness h;
    h.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::failure, -536870212);
    auto& client = h.make();
    client.start();
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::disconnected);
    ASSERT_TRUE(client.lastError().has_value());
    EXPECT_EQ(h.earbuds.openCount(), 1);
    h.clock.advance(6s); // ticks at 2, 4, 6: before the 8 s
    EXPECT_EQ(h.earbuds.openCount(), 1);
    h.clock.advance(2s);
    EXPECT_EQ(h.earbuds.openCount(), 2);
}

TEST(ClientConnection, SynchronousOpenFailureIsHandled) {
    ClientHarness h;
    h.earbuds.setOpenSynchronous(true);
    h.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::failure, 5);
    auto& client = h.make();
    client.start();
    EXPECT_EQ(client.status(), Status::disconnected);
    EXPECT_TRUE(client.lastError().has_value());
    EXPECT_FALSE(client.hasTransport());
}

TEST(ClientConnection, OpenThatNeverCompletesIsAbandonedAfterTwelveSeconds) {
    ClientHarness h;
    h.enableLog();
    h.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::never);
    auto& client = h.make();
    client.start(); // opens at t = 0
    h.clock.advance(12s);
    EXPECT_EQ(client.status(), Status::connecting) << "exactly 12 s is not abandoned";
    h.clock.advance(2s); // t = 14: more than 12 s
    EXPECT_EQ(client.status(), Status::noAnswer);
    EXPECT_EQ(client.noAnswerEpisodes(), 1);
    // Back-off table two: 4 s, 4 s, then 15 s. Opens at 0, then at ticks >= 14+4.
    h.clock.advance(4s); // t = 18
    EXPECT_EQ(h.earbuds.openCount(), 2);
    EXPECT_EQ(h.earbuds.openSkips(), (std::vector<int>{0, 1}));
    h.clock.advance(14s); // t = 32: abandoned again (18 + 12 < 32), next at 32 + 4 = 36
    h.clock.advance(4s);  // t = 36
    EXPECT_EQ(h.earbuds.openCount(), 3);
    h.clock.advance(14s); // t = 50: third abandon, next no sooner than 50 + 15
    h.clock.advance(14s); // t = 64
    EXPECT_EQ(h.earbuds.openCount(), 3);
    h.clock.advance(2s); // t = 66
    EXPECT_EQ(h.earbuds.openCount(), 4);
    EXPECT_EQ(h.earbuds.openSkips().back(), 3);
    EXPECT_EQ(client.noAnswerEpisodes(), 1) << "one episode while it stays not answering";
    EXPECT_EQ(h.logLines(QStringLiteral("channel")).filter("did not open within 12 s").size(), 3);
}

TEST(ClientConnection, SilenceBeforeAnyAnswerBacksOff) {
    ClientHarness h;
    h.earbuds.setSilent(true);
    auto& client = h.make();
    client.start();
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::connected);
    // Silence of exactly 8 s is accepted; the tick at 10 s finds more than 8 s.
    h.clock.advance(8s);
    EXPECT_EQ(client.status(), Status::connected);
    h.clock.advance(2s);
    EXPECT_EQ(client.status(), Status::noAnswer);
    // Retry after 6 s; the open succeeds but the status stays noAnswer until bytes arrive.
    h.clock.advance(6s);
    EXPECT_EQ(h.earbuds.openCount(), 2);
    EXPECT_EQ(client.status(), Status::noAnswer);
    h.earbuds.setSilent(false);
    h.earbuds.sendBatteryReport();
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::connected);
}

TEST(ClientConnection, SilenceTableOneGrowsToTwentySeconds) {
    ClientHarness h;
    h.earbuds.setSilent(true);
    auto& client = h.make();
    client.start();
    std::vector<int> opensAt;
    int opens = h.earbuds.openCount();
    for (int t = 0; t < 120; t += 2) {
        h.clock.advance(2s);
        if (h.earbuds.openCount() != opens) {
            opens = h.earbuds.openCount();
            opensAt.push_back(t + 2);
        }
    }
    // Silent past 8 s at the tick at 10 s, then 6 s; again at 26 (16 + 10), then 6 s;
    // the third time 20 s.
    ASSERT_GE(opensAt.size(), 3u);
    EXPECT_EQ(opensAt[0], 16);
    EXPECT_EQ(opensAt[1], 32);
    EXPECT_EQ(opensAt[2], 62);
    EXPECT_EQ(client.status(), Status::noAnswer);
}

TEST(ClientConnection, SilenceAfterAnswersReopensAfterTwoSeconds) {
    ClientHarness h;
    h.enableLog();
    auto& client = h.connected(); // t = 3
    h.earbuds.setSilent(true);
    h.clock.advance(7s); // t = 10: the last answer came at the end of the round, under 8 s ago
    EXPECT_EQ(h.earbuds.openCount(), 1);
    h.clock.advance(2s); // t = 12: silent for more than 8 s; dropped, reopened 2 s later
    EXPECT_EQ(client.status(), Status::disconnected);
    h.clock.advance(2s);
    EXPECT_EQ(h.earbuds.openCount(), 2);
    EXPECT_EQ(client.status(), Status::connected);
    EXPECT_TRUE(h.logLines(QStringLiteral("channel"))
                    .contains("the earbuds stopped answering for 8 s; reopening the control "
                              "channel"));
}

TEST(ClientConnection, KeepAliveDependsOnAutoPause) {
    ClientHarness h;
    h.earbuds.state().autoPause = true;
    auto& client = h.connected();
    ASSERT_EQ(client.autoPause(), true);
    h.earbuds.clearReceived();
    h.earbuds.setSilent(true);
    // The tick 1 s after the last answer: no keep-alive; at 3 s (more than 8/3): one.
    h.clock.advance(2s);
    const auto wearReads = [&] { return h.earbuds.received(CommandID::wear).size(); };
    const std::size_t early = wearReads();
    h.clock.advance(2s);
    EXPECT_GT(wearReads(), early);
}

TEST(ClientConnection, CloseByTheEarbudsReopensAfterTwoSeconds) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.closeFromPeer();
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::disconnected);
    EXPECT_FALSE(client.battery().left.has_value()) << "device state cleared";
    EXPECT_TRUE(client.lastDisconnectedAt().has_value());
    h.clock.advance(1s); // t = 4: the tick comes before the 2 s are up
    EXPECT_EQ(h.earbuds.openCount(), 1);
    h.clock.advance(2s); // t = 6
    EXPECT_EQ(h.earbuds.openCount(), 2);
}

TEST(ClientConnection, LinkDownTearsDownAndKeepsSettings) {
    ClientHarness h;
    auto& client = h.connected();
    const auto equalizer = client.equalizer();
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s);
    EXPECT_EQ(client.status(), Status::disconnected);
    EXPECT_FALSE(client.hasTransport());
    EXPECT_EQ(client.equalizer(), equalizer) << "settings survive a disconnect";
    EXPECT_FALSE(client.battery().left.has_value());
    h.bluetooth.setConnected(ClientHarness::address, true);
    h.clock.advance(2s);
    h.clock.runDue();
    EXPECT_EQ(client.status(), Status::connected);
}

TEST(ClientConnection, LateCompletionOfAReplacedChannelIsIgnored) {
    ClientHarness h;
    h.earbuds.setOpenDelay(5s);
    auto& client = h.make();
    client.start();
    client.retryNow(); // not noAnswer: the pending open stays
    EXPECT_EQ(h.earbuds.openCount(), 1);
    client.selectDevice(ClientHarness::address); // tears down and opens a new channel
    EXPECT_EQ(h.earbuds.openCount(), 2);
    h.clock.advance(5s); // the first completion is late and ignored; the second counts
    EXPECT_EQ(client.status(), Status::connected);
    EXPECT_TRUE(client.hasTransport());
}

TEST(ClientConnection, SelectDeviceSwitchesEarbuds) {
    ClientHarness h;
    EmulatedEarbuds second(h.clock);
    second.state().info.model = QStringLiteral("Second");
    h.bluetooth.addDevice(PairedDevice{otherAddress, QStringLiteral("HUAWEI FreeBuds 5i"), true},
                          &second);
    h.bluetooth.setConnected(otherAddress, true);
    auto& client = h.connected();
    EXPECT_EQ(client.deviceName(), QStringLiteral("HUAWEI FreeBuds Pro 3"));
    client.selectDevice(otherAddress);
    EXPECT_EQ(client.deviceName(), QStringLiteral("HUAWEI FreeBuds 5i"));
    EXPECT_FALSE(client.battery().left.has_value());
    h.clock.advance(3s);
    EXPECT_EQ(client.status(), Status::connected);
    EXPECT_EQ(client.info().model, QStringLiteral("Second"));
    EXPECT_EQ(h.settings->value(FreeBudsClient::selectedDeviceKey).toString(), otherAddress);
}

TEST(ClientConnection, BluetoothProblemIsPublishedOnce) {
    ClientHarness h;
    h.enableLog();
    h.bluetooth.setAccess(BluetoothAccess{BluetoothAuthorization::allowed, false});
    auto& client = h.make();
    client.start();
    EXPECT_EQ(client.bluetoothProblem(), BluetoothProblem::radioOff);
    h.clock.advance(4s);
    h.bluetooth.setAccess(BluetoothAccess{BluetoothAuthorization::allowed, true});
    h.clock.advance(2s);
    EXPECT_EQ(client.bluetoothProblem(), std::nullopt);
    EXPECT_EQ(h.logLines(QStringLiteral("permission")),
              (QStringList{"Bluetooth problem: Optional(TavelinKit.BluetoothProblem.radioOff)",
                           "Bluetooth problem: nil"}));
}

TEST(ClientConnection, ConnectToComputerAsksTheLink) {
    ClientHarness h;
    h.bluetooth.setConnected(ClientHarness::address, false);
    auto& client = h.make();
    client.connectToComputer();
    EXPECT_EQ(h.bluetooth.connectCalls(ClientHarness::address), 1);
}

// A connect the system refuses leaves the earbuds disconnected: what the refusal means, in
// words, is the client's last error until the next attempt, which starts without it; the
// system's own error name and message go to the diagnostic log only.
TEST(ClientConnection, ARefusedConnectIsTheLastErrorInWordsUntilTheNextAttempt) {
    ClientHarness h;
    h.enableLog();
    h.bluetooth.setConnected(ClientHarness::address, false);
    auto& client = h.make();
    client.start();
    h.clock.advance(1s);
    ASSERT_EQ(client.status(), Status::disconnected);

    const ConnectRefusal pageTimeout{QStringLiteral("org.bluez.Error.Failed"),
                                     QStringLiteral("br-connection-page-timeout")};
    h.bluetooth.setConnectRefusal(pageTimeout);
    client.connectToComputer();
    EXPECT_EQ(client.lastError(), ConnectRefusal::text(ConnectRefusal::Kind::noAnswer));
    EXPECT_FALSE(client.lastError().value_or(QString()).contains(QStringLiteral("br-")));
    EXPECT_FALSE(client.lastError().value_or(QString()).contains(QStringLiteral("org.bluez")));
    EXPECT_EQ(h.logLines(QStringLiteral("channel"))
                  .filter(QStringLiteral("connect refused: org.bluez.Error.Failed: "
                                         "br-connection-page-timeout"))
                  .size(),
              1);
    EXPECT_EQ(client.status(), Status::disconnected);

    // BlueZ saying that the earbuds are connected already is no error.
    h.bluetooth.setConnectRefusal(ConnectRefusal{QStringLiteral("org.bluez.Error.AlreadyConnected"),
                                                 QStringLiteral("Already Connected")});
    client.connectToComputer();
    EXPECT_EQ(client.lastError(), std::nullopt);

    h.bluetooth.setConnectRefusal(pageTimeout);
    client.connectToComputer();
    ASSERT_TRUE(client.lastError().has_value());
    h.bluetooth.setConnectRefusal(std::nullopt);
    client.connectToComputer();
    EXPECT_EQ(client.lastError(), std::nullopt) << "a new attempt";
    h.clock.advance(3s);
    EXPECT_EQ(client.status(), Status::connected);
    EXPECT_EQ(h.bluetooth.connectCalls(ClientHarness::address), 4);
}

TEST(ClientConnection, ShutdownStopsTimersAndClosesTheChannel) {
    ClientHarness h;
    auto& client = h.connected();
    client.shutdown();
    EXPECT_FALSE(client.hasTransport());
    EXPECT_EQ(client.status(), Status::connected) << "the status is left as it is";
    const int opens = h.earbuds.openCount();
    h.clock.advance(30s);
    EXPECT_EQ(h.earbuds.openCount(), opens) << "no more ticks";
}

TEST(ClientConnection, StatusTimesOnlyForRealChanges) {
    ClientHarness h;
    auto& client = h.make();
    EXPECT_FALSE(client.lastConnectedAt().has_value());
    EXPECT_FALSE(client.lastDisconnectedAt().has_value());
    h.settings->setValue(FreeBudsClient::lastConnectedKey, 42);
    h.client.reset();
    EXPECT_FALSE(h.make().lastConnectedAt().has_value()) << "a stored value that is no date";
}
