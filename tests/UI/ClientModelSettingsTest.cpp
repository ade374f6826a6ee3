#include "Link/CommandID.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"

#include <QDateTime>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

TEST(ClientModelSettings, TimedPlanIsPublishedWithItsEnd) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.connected();
    ClientModel model(&client);
    QSignalSpy changed(&model, &ClientModel::timedPlanChanged);
    EXPECT_FALSE(model.timedPlan().isValid());

    model.startTimedPlan(QStringLiteral("sleep"));
    ASSERT_TRUE(client.timedPlan().has_value());
    EXPECT_EQ(client.timedPlan()->plan, TimedPlan::sleep);
    const QVariantMap plan = model.timedPlan().toMap();
    EXPECT_EQ(plan.value(QStringLiteral("plan")), QVariant(QStringLiteral("sleep")));
    const auto end = std::chrono::duration_cast<std::chrono::milliseconds>(
        client.timedPlan()->endsAt.time_since_epoch());
    EXPECT_EQ(plan.value(QStringLiteral("endsAt")).toDateTime().toMSecsSinceEpoch(), end.count());
    EXPECT_EQ(changed.size(), 1);

    model.cancelTimedPlan();
    EXPECT_FALSE(model.timedPlan().isValid());
    EXPECT_EQ(changed.size(), 2);
}

TEST(ClientModelSettings, CodesThatNameNoCaseChangeNothing) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.connected();
    ClientModel model(&client);
    const ANCState before = client.anc();
    earbuds.earbuds.clearReceived();

    model.setANCMode(7);
    model.setCancellationLevel(-1);
    model.setAwarenessLevel(3); // a cancelling level's code, not an awareness one
    model.startTimedPlan(QStringLiteral("nap"));
    earbuds.clock.advance(3s);
    EXPECT_EQ(client.anc(), before);
    EXPECT_FALSE(client.timedPlan().has_value());
    EXPECT_TRUE(earbuds.earbuds.received(CommandID::setNoiseControl).empty());

    model.setAwarenessLevel(4);
    EXPECT_EQ(client.anc().awarenessLevel, AwarenessLevel::adaptive) << "a real code goes through";
}

TEST(ClientModelSettings, BluetoothSettingsLinkOfEachProblem) {
    ClientModel model(nullptr);
    EXPECT_EQ(model.bluetoothSettingsURL(QStringLiteral("radioOff")),
              settingsURL(BluetoothProblem::radioOff));
    EXPECT_EQ(model.bluetoothSettingsURL(QStringLiteral("permissionDenied")),
              settingsURL(BluetoothProblem::permissionDenied));
    EXPECT_TRUE(model.bluetoothSettingsURL(QStringLiteral("other")).isEmpty());

    // Without a client the operations do nothing.
    model.setANCMode(1);
    model.setAutoPause(true);
    model.startTimedPlan(QStringLiteral("focus"));
    EXPECT_FALSE(model.timedPlan().isValid());
}
