#include "Theme/AppTheme.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"
#include "support/QmlTestEnvironment.h"
#include "support/SceneCheck.h"

#include <QDir>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;

namespace {

/// Earbuds with two profiles (the second one active) and three hosts: a phone with all
/// audio, this computer playing, and a laptop that is not connected.
void fill(EarbudState& state) {
    state.customEqualizers = {
        CustomEqualizer{
            100, QStringLiteral("Warm evening"), {40, 30, 20, 10, 0, 0, -10, -20, -10, 0}},
        CustomEqualizer{
            101, QStringLiteral("Podcast clarity"), {-20, -10, 0, 20, 35, 40, 30, 10, 0, -10}},
    };
    state.equalizer = 101;
    state.offeredPresets = {17, 5, 9, 2, 13, 15};
    ConnectedDevice computer;
    computer.id = QStringLiteral("0a0b0c0d0e0f");
    computer.name = QStringLiteral("Workstation");
    computer.kind = DeviceKind::computer;
    computer.isConnected = true;
    computer.isPlaying = true;
    ConnectedDevice laptop;
    laptop.id = QStringLiteral("a1a2a3a4a5a6");
    laptop.name = QStringLiteral("Travel laptop");
    laptop.kind = DeviceKind::computer;
    state.devices.push_back(computer);
    state.devices.push_back(laptop);
}

struct Scene {
    const char* name;
    const char* page;
    /// What is pressed on the page before the picture.
    std::function<void(QmlHarness&)> reach;
};

const std::vector<Scene> scenes{
    {"equalizer-profiles", "equalizer", [](QmlHarness&) {}},
    {"equalizer-editor", "equalizer",
     [](QmlHarness& h) { h.click(h.find<QQuickItem>("edit", h.find("profile-100"))); }},
    {"equalizer-delete", "equalizer",
     [](QmlHarness& h) { h.click(h.find<QQuickItem>("delete", h.find("profile-100"))); }},
    {"devices-hosts", "devices", [](QmlHarness&) {}},
    {"devices-turn-off", "devices",
     [](QmlHarness& h) {
         auto* control =
             h.find<QQuickItem>(QStringLiteral("switch"), h.find("multiConnectionCard"));
         control->setProperty("checked", false);
         QMetaObject::invokeMethod(control, "toggled");
     }},
    {"device-find", "device", [](QmlHarness& h) { h.click(h.find<QQuickItem>("findRight")); }},
    // The restore question as it follows a file that was read and found good.
    {"app-restore", "app",
     [](QmlHarness& h) { QMetaObject::invokeMethod(h.find("restoreConfirm"), "open"); }},
};

class EqualizerDevicesScreens : public ::testing::TestWithParam<AppTheme> {};

} // namespace

// The equalizer and devices pages in the settings window, with their editor and
// questions open, and the other pages' questions. Every scene is checked as it is drawn. Run at
// twice the scale too (see tests/CMakeLists.txt).
TEST_P(EqualizerDevicesScreens, RendersThePagesInTheTheme) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        ClientHarness earbuds;
        fill(earbuds.earbuds.state());
        earbuds.bluetooth.setHostAddress(QStringLiteral("0F:0E:0D:0C:0B:0A"));
        earbuds.connected();
        QmlHarness h(earbuds.client.get());
        h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        h.show(QStringLiteral("ThemedRoot { SettingsView { initialPage: \"%1\" } }")
                   .arg(QLatin1String(scene.page)),
               QSize(780, 640));
        scene.reach(h);
        earbuds.clock.advance(std::chrono::seconds(1));
        const QImage image = h.grab();
        expectSoundScene(h.window->contentItem(), QString::fromLatin1(scene.name));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), qRound(780 * h.window->devicePixelRatio()));
        const QString file = folder.filePath(
            QStringLiteral("settings-%1-%2.png").arg(QLatin1String(scene.name), rawValue(theme)));
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(TwoThemes, EqualizerDevicesScreens,
                         ::testing::Values(AppTheme::gold, AppTheme::white),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
