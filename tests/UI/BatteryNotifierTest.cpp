#include "Shell/BatteryNotifier.h"
#include "Platform/FreedesktopNotifications.h"
#include "Platform/NotificationMock.h"
#include "Settings/MemorySettingsStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

BatteryState earbuds(int left, int right, std::optional<int> caseLevel = std::nullopt) {
    BatteryState battery;
    battery.left = left;
    battery.right = right;
    battery.caseLevel = caseLevel;
    return battery;
}

class BatteryNotifierTest : public ::testing::Test {
protected:
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::vector<DesktopNotification> posted;
    BatteryNotifier notifier{settings, [this](const DesktopNotification& notification) {
                                 posted.push_back(notification);
                             }};
};

} // namespace

TEST_F(BatteryNotifierTest, EachNewAlertBecomesOneNotification) {
    notifier.observe(earbuds(50, 40, 60));
    EXPECT_TRUE(posted.empty());

    // Both alerts of one reading, earbuds first.
    notifier.observe(earbuds(30, 9, 12));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].title, QStringLiteral("Earbuds battery low"));
    EXPECT_EQ(posted[0].body, QStringLiteral("The weakest earbud is at 9%."));
    EXPECT_EQ(posted[1].title, QStringLiteral("Case battery low"));
    EXPECT_EQ(posted[1].body, QStringLiteral("The charging case is at 12%."));

    // The same reading again brings nothing new.
    notifier.observe(earbuds(30, 9, 12));
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(BatteryNotifierTest, IdentifiersAreNewEachTime) {
    const QRegularExpression form(
        QStringLiteral("^battery-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    notifier.observe(earbuds(20, 20, 19));
    notifier.observe(earbuds(80, 80, 80));
    notifier.observe(earbuds(20, 20, 19));
    ASSERT_EQ(posted.size(), 4u);
    std::set<QString> identifiers;
    for (const DesktopNotification& notification : posted) {
        EXPECT_TRUE(form.match(notification.identifier).hasMatch())
            << notification.identifier.toStdString();
        identifiers.insert(notification.identifier);
    }
    EXPECT_EQ(identifiers.size(), 4u);
}

TEST_F(BatteryNotifierTest, SwitchedOffItPostsNothingAndForgetsNothing) {
    EXPECT_TRUE(notifier.enabled()) << "on while the setting is absent";
    settings->setValue(BatteryNotifier::enabledKey, false);
    EXPECT_FALSE(notifier.enabled());

    notifier.observe(earbuds(15, 60, 10));
    EXPECT_TRUE(posted.empty());

    // Switched on again, a level announced while off is not announced late...
    settings->setValue(BatteryNotifier::enabledKey, true);
    notifier.observe(earbuds(15, 60, 10));
    EXPECT_TRUE(posted.empty());
    // ...but the next threshold is.
    notifier.observe(earbuds(8, 60, 10));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].body, QStringLiteral("The weakest earbud is at 8%."));

    // A value that is no Boolean counts as on.
    settings->setValue(BatteryNotifier::enabledKey, QStringLiteral("maybe"));
    EXPECT_TRUE(notifier.enabled());
    settings->setValue(BatteryNotifier::enabledKey, QStringLiteral("false"));
    EXPECT_FALSE(notifier.enabled());
}

TEST(BatteryNotifierTexts, LevelsAreWholeNumbersWithOnePercentSign) {
    const std::vector<std::pair<BatteryAlert, QString>> table{
        {BatteryAlert::earbuds(10, 0), QStringLiteral("The weakest earbud is at 0%.")},
        {BatteryAlert::earbuds(20, 20), QStringLiteral("The weakest earbud is at 20%.")},
        {BatteryAlert::earbuds(10, 100), QStringLiteral("The weakest earbud is at 100%.")},
        {BatteryAlert::caseLow(1), QStringLiteral("The charging case is at 1%.")},
        {BatteryAlert::caseLow(19), QStringLiteral("The charging case is at 19%.")},
    };
    for (const auto& [alert, body] : table) {
        EXPECT_EQ(BatteryNotifier::notificationFor(alert).body, body);
    }
}

namespace {

/// The notifier posting through the desktop's notification server, here a mock on a bus
/// of the test's own.
class BatteryNotifierOnTheBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingBusTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        const QString error = bus.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        connection = bus.connect();
        ASSERT_TRUE(connection.isConnected());
        const QString mockError = server.start(bus.address());
        ASSERT_TRUE(mockError.isEmpty()) << mockError.toStdString();
        notifier = std::make_unique<BatteryNotifier>(
            settings, [connection = connection](const DesktopNotification& notification) {
                FreedesktopNotifications::post(connection, notification);
            });
    }

    /// The Notify calls the server has seen, once `count` have arrived (or after a while).
    /// Calls come in the order they were made, so a call that should not have been made
    /// shows up before the ones a test waits for.
    QList<NotifyCall> calls(qsizetype count) {
        QList<NotifyCall> seen;
        runEventsUntil([&] {
            seen = NotificationMock::calls(connection).value_or(QList<NotifyCall>{});
            return seen.size() >= count;
        });
        return seen;
    }

    PrivateBus bus;
    QDBusConnection connection{QString()};
    NotificationMock server;
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::unique_ptr<BatteryNotifier> notifier;
};

} // namespace

TEST_F(BatteryNotifierOnTheBusTest, AlertsReachTheNotificationServer) {
    notifier->observe(earbuds(9, 30, 15));
    const QList<NotifyCall> seen = calls(2);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].summary, QStringLiteral("Earbuds battery low"));
    EXPECT_EQ(seen[0].body, QStringLiteral("The weakest earbud is at 9%."));
    EXPECT_EQ(seen[1].summary, QStringLiteral("Case battery low"));
    EXPECT_EQ(seen[1].body, QStringLiteral("The charging case is at 15%."));
    const QString first = seen[0].hints.value(FreedesktopNotifications::identifierHint).toString();
    const QString second = seen[1].hints.value(FreedesktopNotifications::identifierHint).toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("battery-")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("battery-")));
    EXPECT_NE(first, second);
}

TEST_F(BatteryNotifierOnTheBusTest, SwitchedOffNothingReachesTheServerButTheRuleAdvances) {
    settings->setValue(BatteryNotifier::enabledKey, false);
    notifier->observe(earbuds(18, 50));
    EXPECT_TRUE(calls(0).isEmpty());

    settings->setValue(BatteryNotifier::enabledKey, true);
    notifier->observe(earbuds(18, 50));
    notifier->observe(earbuds(10, 50));
    const QList<NotifyCall> seen = calls(1);
    ASSERT_EQ(seen.size(), 1) << "only the threshold crossed while on";
    EXPECT_EQ(seen[0].body, QStringLiteral("The weakest earbud is at 10%."));
}
