#include "Theme/AppTheme.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"
#include "support/QmlTestEnvironment.h"
#include "support/SceneCheck.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

class SettingsScreens : public ::testing::TestWithParam<AppTheme> {};

} // namespace

// The settings window on each page, over connected earbuds that have switched the pause
// on (so the sound page shows its pause section).
TEST_P(SettingsScreens, RendersEveryPageInTheTheme) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const char* page :
         {"gestures", "sound", "equalizer", "devices", "appearance", "app", "device"}) {
        SCOPED_TRACE(page);
        ClientHarness earbuds;
        earbuds.earbuds.state().autoPause = true;
        earbuds.connected();
        QmlHarness h(earbuds.client.get());
        h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        h.store->setValue(QStringLiteral("pauseIgnoredApps"), QStringLiteral("firefox\nvlc"));
        h.show(QStringLiteral("ThemedRoot { SettingsView { initialPage: \"%1\" } }")
                   .arg(QLatin1String(page)),
               QSize(780, 640));
        const QImage image = h.grab();
        ASSERT_FALSE(image.isNull());
        expectSoundScene(h.window->contentItem(), QLatin1String(page));
        const QString file = folder.filePath(
            QStringLiteral("settings-%1-%2.png").arg(QLatin1String(page), rawValue(theme)));
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

// The pages that show the earbuds' state once the earbuds went away: drawn as disabled.
// And the neon colour's dialog over the appearance page.
TEST_P(SettingsScreens, RendersDisconnectedPagesAndTheColourDialog) {
    const AppTheme theme = GetParam();
    const QDir folder(QmlTestEnvironment::screenshotFolder(QStringLiteral(TAVELIN_SCREENSHOT_DIR)));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    for (const char* page : {"gestures", "sound", "equalizer", "device", "appearance"}) {
        SCOPED_TRACE(page);
        ClientHarness earbuds;
        earbuds.earbuds.state().autoPause = true;
        const bool dialog = std::string(page) == "appearance";
        earbuds.connected();
        if (!dialog) {
            earbuds.bluetooth.setConnected(ClientHarness::address, false);
            earbuds.earbuds.closeFromPeer();
            earbuds.clock.advance(100ms);
        }
        QmlHarness h(earbuds.client.get());
        h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        h.store->setValue(QStringLiteral("pauseIgnoredApps"), QStringLiteral("firefox\nvlc"));
        h.show(QStringLiteral("ThemedRoot { SettingsView { initialPage: \"%1\" } }")
                   .arg(QLatin1String(page)),
               QSize(780, 640));
        if (dialog) {
            h.click(h.find<QQuickItem>(QStringLiteral("swatch-neon")));
            h.click(h.find<QQuickItem>(QStringLiteral("customNeon")));
        }
        const QImage image = h.grab();
        ASSERT_FALSE(image.isNull());
        expectSoundScene(h.window->contentItem(),
                         QLatin1String(page) + (dialog ? QStringLiteral(" with the colour dialog")
                                                       : QStringLiteral(" disconnected")));
        const QString file = folder.filePath(
            QStringLiteral("settings-%1-%2-%3.png")
                .arg(QLatin1String(page),
                     dialog ? QStringLiteral("colour") : QStringLiteral("disconnected"),
                     rawValue(theme)));
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(TwoThemes, SettingsScreens,
                         ::testing::Values(AppTheme::gold, AppTheme::white),
                         [](const auto& param) { return rawValue(param.param).toStdString(); });
