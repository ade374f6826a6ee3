#include "Link/BluetoothAccess.h"
#include "Link/CommandID.h"
#include "PanelHarness.h"
#include "Records/UpdateChecker.h"
#include "support/FakeUpdateServer.h"
#include "support/SceneCheck.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

struct BodyScene {
    const char* name;
    std::function<void(PanelHarness&)> reach;
};

// The panel in each connection state, and with the things people most often see in it.
const std::vector<BodyScene> bodyScenes{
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
         p.earbuds.bluetooth.setConnectRefusal(
             ConnectRefusal{QStringLiteral("org.bluez.Error.Failed"),
                            QStringLiteral("br-connection-page-timeout")});
         p.client().connectToComputer();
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
    for (const BodyScene& scene : bodyScenes) {
        SCOPED_TRACE(scene.name);
        QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
        QmlTestEnvironment::ExpectedWarnings problem(QStringLiteral("Bluetooth problem"));
        PanelHarness p;
        scene.reach(p);
        p.show(theme);
        const QImage image = p.bodyShot();
        ASSERT_FALSE(image.isNull());
        expectSoundScene(p.qml->window->contentItem(), QString::fromLatin1(scene.name));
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
    expectSoundScene(p.qml->window->contentItem(), QStringLiteral("focus on a tile"));
}

INSTANTIATE_TEST_SUITE_P(AllThemes, PanelBodyScreens, ::testing::ValuesIn(allAppThemes),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });

namespace {

/// This computer (playing), a phone with the audio priority and a laptop that is not
/// connected; with this computer's own address known.
void threeHosts(PanelHarness& p) {
    ConnectedDevice computer;
    computer.id = QStringLiteral("0a0b0c0d0e0f");
    computer.name = QStringLiteral("Workstation");
    computer.kind = DeviceKind::computer;
    computer.isConnected = true;
    computer.isPlaying = true;
    ConnectedDevice phone;
    phone.id = QStringLiteral("665544332211");
    phone.name = QStringLiteral("Pixel 8");
    phone.kind = DeviceKind::phone;
    phone.isConnected = true;
    phone.audioPriority = true;
    ConnectedDevice laptop;
    laptop.id = QStringLiteral("a1a2a3a4a5a6");
    laptop.name = QStringLiteral("Old laptop");
    laptop.kind = DeviceKind::other;
    p.earbuds.earbuds.state().devices = {computer, phone, laptop};
    p.make().computerIDOverride = computer.id;
    p.client().start();
    p.advance(3s);
}

void twoProfiles(PanelHarness& p) {
    auto& state = p.earbuds.earbuds.state();
    state.spatialAudio = SpatialAudio::headTracking;
    state.customEqualizers = {{100, QStringLiteral("Late night"), std::vector(10, 2)},
                              {101, QStringLiteral("Bright"), std::vector(10, -2)}};
    state.equalizer = 100;
}

/// A checker that finds version 2.0.0 on a fake server when the client starts.
void newerVersion(PanelHarness& p) {
    auto server = std::make_shared<FakeUpdateServer>(p.earbuds.clock);
    server->serve(QStringLiteral("/latest.json"),
                  R"({"version":"2.0.0","url":"https://updates.example.org/u.tar.gz",
                      "sha256":"00"})");
    UpdateChecker::Services services;
    services.clock = &p.earbuds.clock;
    services.settings = p.earbuds.settings;
    services.fetcher = server->fetcher();
    // The server lives as long as the checker that asks it.
    services.fetcher.fetch = [server, fetch = services.fetcher.fetch](auto... arguments) {
        return fetch(arguments...);
    };
    services.config.host = QStringLiteral("updates.example.org");
    services.config.publicKey = QByteArray(32, '\x01'); // any key: nothing is verified here
    services.currentVersion = [] { return QStringLiteral("1.0.0"); };
    services.installBlocker = [] { return std::optional<InstallBlocker>(); };
    p.earbuds.updates = std::make_shared<UpdateChecker>(std::move(services));
}

/// The shared-profile prompt over the client, instead of the panel body.
void showPrompt(PanelHarness& p, AppTheme theme) {
    p.qml = std::make_unique<QmlHarness>(&p.client());
    p.qml->store->setValue(QStringLiteral("appTheme"), rawValue(theme));
    p.qml->clientModel.offerSharedProfile(
        QUrl(QStringLiteral("tavelin://eq?n=Caf%C3%A9%20bass&g=30,20,10,0,0,0,0,0,10,20")));
    p.qml->show(QStringLiteral(R"QML(
        ThemedRoot {
            ProfileImportPrompt { objectName: "body"; width: parent.width }
        })QML"),
                QSize(380, 220));
}

struct SectionScene {
    const char* name;
    /// Brings the client where the picture shows it.
    std::function<void(PanelHarness&)> reach;
    /// Shows what is pictured (the panel body unless given) and readies it.
    std::function<void(PanelHarness&, AppTheme)> show;
};

const std::vector<SectionScene> sectionScenes{
    {"sound",
     [](PanelHarness& p) {
         twoProfiles(p);
         p.connected();
     },
     {}},
    {"equalizerMenu",
     [](PanelHarness& p) {
         twoProfiles(p);
         p.connected();
     },
     [](PanelHarness& p, AppTheme theme) {
         p.show(theme);
         p.click("equalizerMenu");
     }},
    {"devices", threeHosts, {}},
    {"bringingAudio",
     [](PanelHarness& p) {
         threeHosts(p);
         // This computer drops off, so the run waits for it.
         p.earbuds.earbuds.state().devices[0].isConnected = false;
         p.client().refreshDevices();
         p.advance(1s);
         p.client().bringAudioToThisComputer();
         p.advance(1s);
     },
     {}},
    {"bringAudioGaveUp",
     [](PanelHarness& p) {
         threeHosts(p);
         p.earbuds.earbuds.state().devices[0].isConnected = false;
         p.client().refreshDevices();
         p.client().bringAudioToThisComputer();
         p.advance(30s);
     },
     {}},
    {"updateNotice",
     [](PanelHarness& p) {
         newerVersion(p);
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.advance(2s);
     },
     {}},
    {"profilePrompt", [](PanelHarness& p) { p.connected(); }, showPrompt},
    {"profilePromptFailed",
     [](PanelHarness& p) {
         p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
         p.make().start();
         p.runDue();
     },
     [](PanelHarness& p, AppTheme theme) {
         showPrompt(p, theme);
         p.click("addButton");
     }},
};

class PanelSectionScreens : public ::testing::TestWithParam<AppTheme> {};

} // namespace

// The sections of the connected panel, the bring-audio button and the shared-profile prompt,
// in a light and a dark theme.
TEST_P(PanelSectionScreens, RendersEachSection) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const SectionScene& scene : sectionScenes) {
        SCOPED_TRACE(scene.name);
        PanelHarness p;
        scene.reach(p);
        if (scene.show) {
            scene.show(p, theme);
        } else {
            p.show(theme);
        }
        const QImage image = p.qml->grab();
        ASSERT_FALSE(image.isNull());
        expectSoundScene(p.qml->window->contentItem(), QString::fromLatin1(scene.name));
        // The body, or more where an open menu reaches below it.
        qreal bottom = p.body()->height();
        if (QQuickItem* menu = p.item("equalizerMenu")) {
            auto* popup = menu->property("menu").value<QObject*>();
            if (popup != nullptr && popup->property("visible").toBool()) {
                bottom = std::max(bottom, popup->property("y").toReal() +
                                              menu->mapToScene(QPointF()).y() +
                                              popup->property("height").toReal());
            }
        }
        const int height = std::min(image.height(), qCeil(bottom * image.devicePixelRatio()));
        ASSERT_GT(height, 60);
        const QString file =
            folder.filePath(QStringLiteral("panel-section-%1-%2.png")
                                .arg(QString::fromLatin1(scene.name), rawValue(theme)));
        EXPECT_TRUE(image.copy(0, 0, image.width(), height).save(file)) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, PanelSectionScreens,
                         ::testing::Values(AppTheme::white, AppTheme::neon),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
