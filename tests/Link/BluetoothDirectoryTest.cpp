#include "Link/BluetoothDirectory.h"
#include "Link/BluetoothAccess.h"
#include "Link/PairedDevice.h"

#include <gtest/gtest.h>

#include <unordered_set>

using namespace tavelin;
using Platform = BluetoothDirectory::PlatformDevice;

TEST(BluetoothDirectory, AddressesAreListedUpperCaseWithColons) {
    EXPECT_EQ(BluetoothDirectory::normalizedAddress(QStringLiteral("aa-bb-cc-dd-ee-ff")),
              QStringLiteral("AA:BB:CC:DD:EE:FF"));
    EXPECT_EQ(BluetoothDirectory::normalizedAddress(QStringLiteral("00:1a:7D:da:71:13")),
              QStringLiteral("00:1A:7D:DA:71:13"));
}

TEST(BluetoothDirectory, PairedListKeepsOrderDropsAddresslessAndFallsBackForNames) {
    const std::vector<Platform> platform = {
        {QStringLiteral("aa-bb-cc-dd-ee-ff"), QStringLiteral("FreeBuds Pro"),
         QStringLiteral("My buds"), true},
        {std::nullopt, QStringLiteral("No address"), std::nullopt, true},
        {QStringLiteral("11-22-33-44-55-66"), std::nullopt, QStringLiteral("Alias only"), false},
        {QStringLiteral("a1-b2-c3-d4-e5-f6"), std::nullopt, std::nullopt, false},
    };
    const std::vector<PairedDevice> expected = {
        {QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("FreeBuds Pro"), true},
        {QStringLiteral("11:22:33:44:55:66"), QStringLiteral("Alias only"), false},
        // No name at all: the address exactly as the platform wrote it.
        {QStringLiteral("A1:B2:C3:D4:E5:F6"), QStringLiteral("a1-b2-c3-d4-e5-f6"), false},
    };
    EXPECT_EQ(BluetoothDirectory::pairedDevices(platform), expected);
    EXPECT_TRUE(BluetoothDirectory::pairedDevices({}).empty());
}

TEST(BluetoothDirectory, NameFilterNeedsAWholeFragmentInAnyCase) {
    for (const char* name : {"Studio FREEBUDS 2", "My FreeClip", "freelace", "Honor Earbuds Lite",
                             "HUAWEI FreeBuds Pro 3"}) {
        EXPECT_TRUE(BluetoothDirectory::looksLikeHuaweiBuds(QString::fromUtf8(name))) << name;
    }
    for (const char* name : {"Honor Earbud", "Free Buds", "Headset Pro", ""}) {
        EXPECT_FALSE(BluetoothDirectory::looksLikeHuaweiBuds(QString::fromUtf8(name))) << name;
    }
}

TEST(BluetoothDirectory, LookUpMatchesTheAddressWhateverItsForm) {
    const std::vector<Platform> known = {
        {std::nullopt, QStringLiteral("no address"), std::nullopt, false},
        {QStringLiteral("00:11:22:33:44:55"), std::nullopt, std::nullopt, false},
        {QStringLiteral("aa-bb-cc-dd-ee-ff"), std::nullopt, std::nullopt, false},
    };
    EXPECT_EQ(BluetoothDirectory::device(QStringLiteral("AA:BB:CC:DD:EE:FF"), known), 2u);
    EXPECT_EQ(BluetoothDirectory::device(QStringLiteral("aa:bb:cc:dd:ee:ff"), known), 2u);
    EXPECT_EQ(BluetoothDirectory::device(QStringLiteral("00:11:22:33:44:55"), known), 1u);
    EXPECT_EQ(BluetoothDirectory::device(QStringLiteral("00:11:22:33:44:56"), known), std::nullopt);
    EXPECT_EQ(BluetoothDirectory::device(QString(), known), std::nullopt);
}

TEST(PairedDevice, EqualityAndHashingUseAllThreeFields) {
    const PairedDevice a{QStringLiteral("AA:BB:CC:DD:EE:FF"), QStringLiteral("Buds"), true};
    PairedDevice b = a;
    EXPECT_EQ(a, b);
    b.isConnected = false;
    EXPECT_NE(a, b);
    std::unordered_set<PairedDevice> set{a, b, a};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(qHash(a), qHash(PairedDevice(a)));
}

TEST(BluetoothAccess, ProblemRule) {
    using A = BluetoothAuthorization;
    using S = BluetoothStack;
    struct Row {
        A authorization;
        bool radioOn;
        S stack;
        std::optional<BluetoothProblem> problem;
    };
    const Row rows[] = {
        {A::denied, false, S::ready, BluetoothProblem::permissionDenied},
        {A::denied, true, S::ready, BluetoothProblem::permissionDenied},
        {A::restricted, true, S::ready, BluetoothProblem::permissionDenied},
        {A::denied, false, S::serviceNotRunning, BluetoothProblem::permissionDenied},
        {A::notDetermined, true, S::ready, std::nullopt},
        {A::notDetermined, false, S::ready, BluetoothProblem::radioOff},
        {A::allowed, false, S::ready, BluetoothProblem::radioOff},
        {A::allowed, true, S::ready, std::nullopt},
        // Without a service or an adapter the radio tells nothing.
        {A::notDetermined, false, S::serviceNotRunning, BluetoothProblem::serviceNotRunning},
        {A::allowed, true, S::serviceNotRunning, BluetoothProblem::serviceNotRunning},
        {A::allowed, false, S::noAdapter, BluetoothProblem::noAdapter},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(
            BluetoothAccess::problem(BluetoothAccess{row.authorization, row.radioOn, row.stack}),
            row.problem)
            << static_cast<int>(row.authorization) << " radio " << row.radioOn << " stack "
            << static_cast<int>(row.stack);
    }
}

TEST(BluetoothProblem, NamesAreTheOnesTheViewsKnow) {
    EXPECT_EQ(name(BluetoothProblem::permissionDenied), QStringLiteral("permissionDenied"));
    EXPECT_EQ(name(BluetoothProblem::radioOff), QStringLiteral("radioOff"));
    EXPECT_EQ(name(BluetoothProblem::serviceNotRunning), QStringLiteral("serviceNotRunning"));
    EXPECT_EQ(name(BluetoothProblem::noAdapter), QStringLiteral("noAdapter"));
}
