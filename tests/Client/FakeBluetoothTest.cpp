#include "support/FakeBluetooth.h"
#include "support/EmulatedEarbuds.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

const QString budsAddress = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString speakerAddress = QStringLiteral("AA:BB:CC:DD:EE:02");

} // namespace

TEST(FakeBluetooth, LinksFollowTheTestAndReachTheEarbuds) {
    test::VirtualClock clock;
    test::EmulatedEarbuds earbuds{clock};
    test::FakeBluetooth bluetooth;
    bluetooth.addDevice({budsAddress, QStringLiteral("HUAWEI FreeBuds Pro 3"), false}, &earbuds);
    bluetooth.addDevice({speakerAddress, QStringLiteral("Speaker"), true});
    bluetooth.setHostAddress(QStringLiteral("11:22:33:44:55:66"));
    const BluetoothEnvironment environment = bluetooth.environment();

    ASSERT_EQ(environment.pairedDevices().size(), 2u);
    EXPECT_EQ(bluetooth.pairedReads(), 1);
    EXPECT_FALSE(environment.link(QStringLiteral("00:00:00:00:00:00")));
    EXPECT_EQ(environment.hostAddress(), QStringLiteral("11:22:33:44:55:66"));
    EXPECT_EQ(environment.access(), (BluetoothAccess{BluetoothAuthorization::allowed, true}));

    // Looked up like the platform does: case and separators do not matter.
    const auto link = environment.link(QStringLiteral("aa-bb-cc-dd-ee-01"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name, QStringLiteral("HUAWEI FreeBuds Pro 3"));
    EXPECT_FALSE(link->isConnected());
    bluetooth.setConnectConnects(false);
    link->connect();
    EXPECT_FALSE(link->isConnected());
    bluetooth.setConnectConnects(true);
    link->connect();
    EXPECT_TRUE(link->isConnected());
    EXPECT_TRUE(environment.pairedDevices()[0].isConnected);
    EXPECT_EQ(bluetooth.connectCalls(budsAddress), 2);

    const auto transport = link->makeTransport();
    transport->open(0, [](std::optional<TransportError>) {});
    clock.runDue();
    EXPECT_TRUE(earbuds.isOpen());

    // A device without a control service fails to open before open returns.
    std::optional<TransportError> error;
    environment.link(speakerAddress)->makeTransport()->open(0, [&](auto e) { error = e; });
    EXPECT_EQ(error, TransportError::noChannel());
}
