#include "Link/BluetoothAccess.h"
#include "Link/CommandID.h"
#include "PanelHarness.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

struct Scene {
    const char* name;
    std::function<void(PanelHarness&)> reach;
};

// The panel in each connection state, and with the things people most often see in it.
const std::vector<Scene> scenes{
    {"noDevice",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.removeDevice(ClientHarness::address);
         p.make().start();
         p.runDue();
     }},
    {"bluetoothOff",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setAccess({BluetoothAuthorization::allowed, false});
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.runDue();
     }},
    // The other Bluetooth problems, each with its own card; the last without a settings
    // program to open.
    {"bluetoothDenied",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setAccess({BluetoothAuthorization::denied, false});
         p.earbuds.bluetooth.removeDevice(ClientHarness::address);
         p.make().start();
         p.runDue();
     }},
    {"bluetoothServiceNotRunning",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setAccess(
             {BluetoothAuthorization::notDetermined, false, BluetoothStack::serviceNotRunning});
         p.earbuds.bluetooth.removeDevice(ClientHarness::address);
         p.make().start();
         p.runDue();
     }},
    {"bluetoothNoAdapter",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setAccess(
             {BluetoothAuthorization::allowed, false, BluetoothStack::noAdapter});
         p.earbuds.bluetooth.removeDevice(ClientHarness::address);
         p.settingsProgram.reset();
         p.make().start();
         p.runDue();
     }},
    {"disconnected",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.runDue();
     }},
    {"connecting",
     [](PanelHarness& p) {
         p.earbuds.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::never);
         p.make().start();
         p.runDue();
     }},
    {"noAnswer",
     [](PanelHarness& p) {
         p.earbuds.earbuds.setSilent(true);
         p.make().start();
         p.advance(12s);
     }},
    {"connected", [](PanelHarness& p) { p.connected(); }},
    {"connectFailed",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.runDue();
         p.earbuds.bluetooth.setConnectRefusal(QStringLiteral("br-connection-page-timeout"));
         p.client().connectToMac();
         p.runDue();
     }},
    {"connectedAdaptive",
     [](PanelHarness& p) {
         auto& state = p.earbuds.earbuds.state();
         state.anc.mode = ANCMode::awareness;
         state.anc.awarenessLevel = AwarenessLevel::adaptive;
         state.anc.adaptiveIntensity = 7;
         state.autoPause = true;
         state.battery.left = 12;
         state.battery.right = 27;
         state.battery.chargingCase = true;
         p.connected();
         p.client().startTimedPlan(TimedPlan::sleep);
         p.earbuds.earbuds.setIgnored(CommandID::lowLatency); // the switch is refused
         p.client().setLowLatency(true);
         p.advance(5s);
     }},
};

class PanelBodyScreens : public ::testing::TestWithParam<AppTheme> {};

} // namespace

TEST_P(PanelBodyScreens, RendersEveryStateInTheTheme) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
        QmlTestEnvironment::ExpectedWarnings problem(QStringLiteral("Bluetooth problem"));
        PanelHarness p;
        scene.reach(p);
        p.show(theme);
        const QImage image = p.bodyShot();
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.height(), qCeil(p.body()->height() * image.devicePixelRatio()))
            << "the whole body, at any scale";
        ASSERT_GT(image.height(), 100);
        const QString file =
            folder.filePath(QStringLiteral("panel-%1-%2.png")
                                .arg(QString::fromLatin1(scene.name), rawValue(theme)));
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

// The connected panel with the keyboard's focus on the noise-cancelling tile: the ring
// shows in every theme.
TEST_P(PanelBodyScreens, ShowsTheFocusRingOnATile) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    PanelHarness p;
    p.connected();
    p.show(theme);
    const QImage before = p.bodyShot();
    QQuickItem* tile = p.item(QStringLiteral("modeTile-cancellation"));
    p.focusByKeyboard(tile);
    ASSERT_TRUE(tile->hasActiveFocus());
    const QImage after = p.bodyShot();
    EXPECT_NE(before, after) << "the focus shows";
    EXPECT_TRUE(p.shown(QStringLiteral("focusRing"), tile));
    const QString file = folder.filePath(QStringLiteral("panel-focus-%1.png").arg(rawValue(theme)));
    EXPECT_TRUE(after.save(file)) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllThemes, PanelBodyScreens, ::testing::ValuesIn(allAppThemes),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
