#include "support/ClientHarness.h"
#include "support/QmlHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

// What a view binds to, with `undefined` made visible.
const QString probe = QStringLiteral(R"QML(
    QtObject {
        property string status: Client.status
        property var mode: Client.anc.mode
        property bool modeAbsent: Client.anc.mode === undefined
        property var awareness: Client.anc.awarenessLevel
        property var left: Client.battery.left
        property bool leftAbsent: Client.battery.left === undefined
        property bool chargingLeft: Client.battery.chargingLeft
        property var spatial: Client.spatialAudio
        property bool spatialAbsent: Client.spatialAudio === undefined
        property var sound: Client.soundPreference
        property var equalizer: Client.equalizer
        property bool equalizerAbsent: Client.equalizer === undefined
        property bool presetsAbsent: Client.offeredPresets === undefined
        property bool inEarAbsent: Client.inEar === undefined
        property bool errorAbsent: Client.lastError === undefined
        property var model: Client.info.model
        property int deviceCount: Client.devices.length
        property var firstDevice: Client.devices.length > 0 ? Client.devices[0].name : undefined
        property string fitKind: Client.fitTest.kind
        property bool findingAbsent: Client.findingSide === undefined
        property var ancCycle: Client.gestures.ancCycle
        property bool ancCycleAbsent: Client.gestures.ancCycle === undefined
        property var candidate: Client.candidates.length > 0 ? Client.candidates[0].address : undefined
    })QML");

} // namespace

TEST(ClientModel, AbsentValuesAreUndefinedUntilTheEarbudsReportThem) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.make();
    QmlHarness h(&client);
    QObject* view = h.create(probe);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("status").toString(), QStringLiteral("noDevice"));
    for (const char* absent :
         {"modeAbsent", "leftAbsent", "spatialAbsent", "equalizerAbsent", "presetsAbsent",
          "inEarAbsent", "errorAbsent", "findingAbsent", "ancCycleAbsent"}) {
        EXPECT_TRUE(view->property(absent).toBool()) << absent;
    }
    EXPECT_FALSE(view->property("chargingLeft").toBool()) << "flags are false, not absent";
    EXPECT_EQ(view->property("fitKind").toString(), QStringLiteral("idle"));
    EXPECT_EQ(view->property("deviceCount").toInt(), 0);
    EXPECT_FALSE(h.clientModel.battery().value<BatteryState>().left.has_value());
}

TEST(ClientModel, WireEnumerationsKeepTheEarbudsCodes) {
    ClientHarness earbuds;
    // Codes that differ from the cases' positions, so an index would show.
    earbuds.earbuds.state().anc.mode = ANCMode::awareness;
    earbuds.earbuds.state().anc.awarenessLevel = AwarenessLevel::adaptive;
    earbuds.earbuds.state().spatialAudio = SpatialAudio::fixed;
    earbuds.earbuds.state().soundPreference = SoundPreference::quality;
    earbuds.earbuds.state().equalizer = 13;
    FreeBudsClient& client = earbuds.connected();
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);

    QmlHarness h(&client);
    QObject* view = h.create(probe);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->property("status").toString(), QStringLiteral("connected"));
    EXPECT_EQ(view->property("mode"), QVariant(2));
    EXPECT_EQ(view->property("awareness"), QVariant(4));
    EXPECT_EQ(view->property("spatial"), QVariant(2));
    EXPECT_EQ(view->property("sound"), QVariant(1));
    EXPECT_EQ(view->property("equalizer"), QVariant(13));
    EXPECT_EQ(view->property("left"), QVariant(80));
    EXPECT_EQ(view->property("model"), QVariant(QStringLiteral("FreeBuds Pro 3")));
    EXPECT_EQ(view->property("ancCycle"), QVariant(2));
    EXPECT_EQ(view->property("candidate"), QVariant(ClientHarness::address));
    EXPECT_EQ(view->property("deviceCount").toInt(),
              static_cast<int>(earbuds.earbuds.state().devices.size()));
    EXPECT_EQ(view->property("firstDevice"), QVariant(earbuds.earbuds.state().devices[0].name));
    EXPECT_FALSE(view->property("presetsAbsent").toBool());
    EXPECT_EQ(h.clientModel.pinchCode(0, false),
              QVariant(static_cast<int>(client.gestures().pinch.at(PinchSlot{}))));
    EXPECT_FALSE(h.clientModel.pinchCode(9, false).isValid()) << "no such pinch kind";
}

TEST(ClientModel, SignalsOnlyWhatChanged) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.connected();
    QmlHarness h(&client);
    QObject* view = h.create(probe);
    ASSERT_NE(view, nullptr);
    QSignalSpy battery(&h.clientModel, &ClientModel::batteryChanged);
    QSignalSpy devices(&h.clientModel, &ClientModel::devicesChanged);
    QSignalSpy status(&h.clientModel, &ClientModel::statusChanged);

    earbuds.earbuds.state().battery.left = 41;
    earbuds.earbuds.state().battery.chargingLeft = true;
    earbuds.earbuds.sendBatteryReport();
    earbuds.clock.runDue();
    EXPECT_EQ(view->property("left"), QVariant(41));
    EXPECT_TRUE(view->property("chargingLeft").toBool());
    EXPECT_EQ(battery.size(), 1);
    EXPECT_EQ(devices.size(), 0) << "a battery report leaves the device rows alone";
    EXPECT_EQ(status.size(), 0);

    // A channel that closes clears what was read: back to undefined, signalled once each.
    earbuds.earbuds.closeFromPeer();
    earbuds.clock.runDue();
    EXPECT_NE(view->property("status").toString(), QStringLiteral("connected"));
    EXPECT_TRUE(view->property("leftAbsent").toBool());
    EXPECT_EQ(status.size(), 1);
}

TEST(ClientModel, OperationsReachTheClient) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.make();
    QmlHarness h(&client);
    QObject* view = h.create(QStringLiteral(R"QML(
        QtObject {
            property string status: Client.status
            function go() { Client.start() }
        })QML"));
    ASSERT_NE(view, nullptr);
    QMetaObject::invokeMethod(view, "go");
    earbuds.clock.advance(3s);
    EXPECT_EQ(view->property("status").toString(), QStringLiteral("connected"));

    ClientModel empty(nullptr);
    empty.start(); // without a client every operation does nothing
    empty.refresh();
    EXPECT_EQ(empty.status(), QVariant(QStringLiteral("noDevice")));
}

TEST(ClientModel, ForgetsAClientThatGoesAway) {
    auto earbuds = std::make_unique<ClientHarness>();
    FreeBudsClient& client = earbuds->connected();
    ClientModel model(&client);
    EXPECT_EQ(model.status(), QVariant(QStringLiteral("connected")));
    earbuds->client.reset();
    QmlHarness::settle();
    EXPECT_EQ(model.status(), QVariant(QStringLiteral("noDevice")));
    EXPECT_FALSE(model.anc().value<ANCState>().mode.has_value());
}

TEST(ClientModel, RowsBuiltOnceStillFollowTheClientAndDatesKeepTheirMoment) {
    ClientHarness earbuds;
    FreeBudsClient& client = earbuds.connected();
    QmlHarness h(&client);
    QObject* view = h.create(QStringLiteral(R"QML(
        QtObject {
            property var firstDevice: Client.devices.length > 0 ? Client.devices[0].name : ""
            property real connectedAt: Client.lastConnectedAt.getTime()
        })QML"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(client.lastConnectedAt().has_value());
    EXPECT_EQ(static_cast<qint64>(view->property("connectedAt").toDouble()),
              std::chrono::duration_cast<std::chrono::milliseconds>(
                  client.lastConnectedAt()->time_since_epoch())
                  .count());

    QSignalSpy devices(&h.clientModel, &ClientModel::devicesChanged);
    ASSERT_EQ(view->property("firstDevice").toString(), QStringLiteral("Phone"));
    earbuds.earbuds.state().devices[0].name = QStringLiteral("Tablet");
    client.refreshDevices();
    earbuds.clock.advance(1s);
    EXPECT_EQ(devices.size(), 1);
    EXPECT_EQ(view->property("firstDevice").toString(), QStringLiteral("Tablet"));

    // Another client behind the same model: nothing kept from the first one shows.
    ClientHarness other;
    h.clientModel.setClient(&other.connected());
    EXPECT_EQ(view->property("firstDevice").toString(), QStringLiteral("Phone"));
    h.clientModel.setClient(&client);
    EXPECT_EQ(view->property("firstDevice").toString(), QStringLiteral("Tablet"));
}
