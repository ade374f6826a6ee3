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

TEST(ClientModelSettings, BluetoothSettingsOpenOnlyWhenAProgramIsFound) {
    ClientModel model(nullptr);
    std::optional<BluetoothSettingsProgram> found;
    std::vector<BluetoothSettingsProgram> started;
    model.findBluetoothSettings = [&] { return found; };
    model.startBluetoothSettings = [&](const BluetoothSettingsProgram& program) {
        started.push_back(program);
        return true;
    };
    EXPECT_FALSE(model.canOpenBluetoothSettings());
    EXPECT_FALSE(model.openBluetoothSettings());
    EXPECT_TRUE(started.empty());

    found = BluetoothSettingsProgram{QStringLiteral("/usr/bin/blueman-manager"), {}};
    EXPECT_TRUE(model.canOpenBluetoothSettings());
    EXPECT_TRUE(model.openBluetoothSettings());
    EXPECT_EQ(started, std::vector<BluetoothSettingsProgram>{*found});

    // Without a client the operations do nothing.
    model.setANCMode(1);
    model.setAutoPause(true);
    model.startTimedPlan(QStringLiteral("focus"));
    EXPECT_FALSE(model.timedPlan().isValid());
}

TEST(ClientModelSettings, FitTestRunsFromTheModelAndShowsEachEar) {
    ClientHarness earbuds;
    earbuds.earbuds.state().wear = WearState{true, true, false, false};
    earbuds.earbuds.state().fitResults = {1, 2};
    earbuds.audio.onEarbuds = true;
    FreeBudsClient& client = earbuds.connected();
    ClientModel model(&client);
    QSignalSpy changed(&model, &ClientModel::fitTestChanged);
    const auto field = [&](const char* name) {
        const QVariant state = model.fitTest();
        const QMetaObject& meta = FitTestState::staticMetaObject;
        return meta.property(meta.indexOfProperty(name)).readOnGadget(state.constData());
    };
    EXPECT_EQ(field("kind"), QVariant(QStringLiteral("idle")));

    model.startFitTest();
    EXPECT_EQ(field("kind"), QVariant(QStringLiteral("running")));
    EXPECT_FALSE(field("left").isValid());
    earbuds.clock.advance(3s);
    EXPECT_EQ(field("kind"), QVariant(QStringLiteral("finished")));
    EXPECT_EQ(field("left"), QVariant(QStringLiteral("adjust")));
    EXPECT_EQ(field("right"), QVariant(QStringLiteral("good")));
    EXPECT_EQ(changed.size(), 2);

    // Refused: the reason is the state.
    earbuds.audio.onEarbuds = false;
    model.startFitTest();
    EXPECT_EQ(field("kind"), QVariant(QStringLiteral("needsSoundOutput")));
}
