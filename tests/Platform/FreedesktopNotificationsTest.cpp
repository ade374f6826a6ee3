#include "NotificationMock.h"

#include "Platform/FreedesktopNotifications.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

class FreedesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        const QString missing = missingBusTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        const QString error = bus.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        connection = bus.connect();
        ASSERT_TRUE(connection.isConnected());
    }

    std::optional<QList<NotifyCall>> waitForCalls(qsizetype count) {
        std::optional<QList<NotifyCall>> seen;
        runEventsUntil([&] {
            seen = NotificationMock::calls(connection);
            return seen && seen->size() >= count;
        });
        return seen;
    }

    PrivateBus bus;
    QDBusConnection connection{QString()};
    NotificationMock server;
};

} // namespace

TEST_F(FreedesktopNotificationsTest, AsksTheServerForANewNotification) {
    ASSERT_TRUE(server.start(bus.address()).isEmpty());
    FreedesktopNotifications::post(
        connection,
        {QStringLiteral("battery-1"), QStringLiteral("Title <b>"), QStringLiteral("Body & 100%")});
    FreedesktopNotifications::post(
        connection, {QStringLiteral("battery-2"), QStringLiteral("Second"), QStringLiteral("Two")});

    const std::optional<QList<NotifyCall>> calls = waitForCalls(2);
    ASSERT_TRUE(calls);
    ASSERT_EQ(calls->size(), 2);
    const NotifyCall& first = calls->at(0);
    EXPECT_EQ(first.appName, QStringLiteral("Tavelin"));
    EXPECT_EQ(first.replacesId, 0u) << "never replaces an earlier notification";
    EXPECT_EQ(first.icon, QStringLiteral("tavelin"));
    EXPECT_EQ(first.summary, QStringLiteral("Title <b>"));
    EXPECT_EQ(first.body, QStringLiteral("Body & 100%"));
    EXPECT_TRUE(first.actions.isEmpty());
    EXPECT_EQ(first.hints.value(FreedesktopNotifications::identifierHint).toString(),
              QStringLiteral("battery-1"));
    EXPECT_EQ(first.hints.value(QStringLiteral("desktop-entry")).toString(),
              QStringLiteral("tavelin"));
    EXPECT_EQ(first.timeout, -1);
    EXPECT_EQ(calls->at(1).summary, QStringLiteral("Second"));
    EXPECT_EQ(calls->at(1).replacesId, 0u);
}

TEST_F(FreedesktopNotificationsTest, NeverWaitsForTheServer) {
    ASSERT_TRUE(server.start(bus.address()).isEmpty());
    // A server that takes its time over every notification.
    QDBusMessage slow = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddMethod"));
    slow.setArguments({QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"),
                       QStringLiteral("susssasa{sv}i"), QStringLiteral("u"),
                       QStringLiteral("time.sleep(30); ret = 1")});
    ASSERT_EQ(connection.call(slow, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);

    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < 3; ++i) {
        FreedesktopNotifications::post(connection, {QStringLiteral("battery-%1").arg(i),
                                                    QStringLiteral("t"), QStringLiteral("b")});
    }
    // Nor is there anything to wait for without a bus.
    FreedesktopNotifications::post(
        QDBusConnection(QStringLiteral("never-connected")),
        {QStringLiteral("battery-x"), QStringLiteral("t"), QStringLiteral("b")});
    settleEvents();
    EXPECT_LT(elapsed.elapsed(), 5000);
}
