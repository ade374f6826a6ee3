#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

TEST(ThisComputerID, ComesFromTheAdapterAddressReversed) {
    struct Row {
        const char* address;
        std::optional<QString> id;
    };
    const Row rows[] = {
        {"AA-BB-CC-DD-EE-FF", QStringLiteral("ffeeddccbbaa")},
        {"AA:BB:CC:DD:EE:FF", QStringLiteral("ffeeddccbbaa")},
        {"AA:BB:CC:DD:EE", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.address);
        ClientHarness h;
        h.bluetooth.setHostAddress(QString::fromLatin1(row.address));
        EXPECT_EQ(h.make().thisComputerID(), row.id);
    }
}

TEST(ThisComputerID, IsAskedForAgainUntilTheAdapterCanBeReadThenKept) {
    ClientHarness h;
    h.bluetooth.setHostAddress(std::nullopt); // the Bluetooth service is not up yet
    FreeBudsClient& client = h.make();
    EXPECT_EQ(client.thisComputerID(), std::nullopt);
    EXPECT_EQ(client.alias(QStringLiteral("ffeeddccbbaa")), QStringLiteral("device-1"));

    h.bluetooth.setHostAddress(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    EXPECT_EQ(client.thisComputerID(), QStringLiteral("ffeeddccbbaa"));
    EXPECT_EQ(client.computerID(), QStringLiteral("ffeeddccbbaa"));

    // Once known it stays, also while the adapter is gone.
    h.bluetooth.setHostAddress(std::nullopt);
    EXPECT_EQ(client.thisComputerID(), QStringLiteral("ffeeddccbbaa"));
}
