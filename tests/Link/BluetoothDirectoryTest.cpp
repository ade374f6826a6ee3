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
    struct Row {
        A authorization;
        bool radioOn;
        std::optional<BluetoothProblem> problem;
    };
    const Row rows[] = {
        {A::denied, false, BluetoothProblem::permissionDenied},
        {A::denied, true, BluetoothProblem::permissionDenied},
        {A::restricted, true, BluetoothProblem::permissionDenied},
        {A::notDetermined, true, std::nullopt},
        {A::notDetermined, false, BluetoothProblem::radioOff},
        {A::allowed, false, BluetoothProblem::radioOff},
        {A::allowed, true, std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(BluetoothAccess::problem(BluetoothAccess{row.authorization, row.radioOn}),
                  row.problem)
            << static_cast<int>(row.authorization) << " radio " << row.radioOn;
    }
}

TEST(BluetoothProblem, SettingsLinksAndNames) {
    EXPECT_EQ(settingsURL(BluetoothProblem::permissionDenied).toString(),
              QStringLiteral(
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_Bluetooth"));
    EXPECT_EQ(settingsURL(BluetoothProblem::radioOff).toString(),
              QStringLiteral("x-apple.systempreferences:com.apple.Bluetooth"));
    EXPECT_TRUE(settingsURL(BluetoothProblem::permissionDenied).isValid());
    EXPECT_TRUE(settingsURL(BluetoothProblem::radioOff).isValid());
    EXPECT_EQ(name(BluetoothProblem::permissionDenied), QStringLiteral("permissionDenied"));
    EXPECT_EQ(name(BluetoothProblem::radioOff), QStringLiteral("radioOff"));
}
