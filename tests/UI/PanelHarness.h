#pragma once

#include "Theme/AppTheme.h"
#include "support/ClientHarness.h"
#include "support/QmlHarness.h"
#include "support/QmlTestEnvironment.h"

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace tavelin::test {

/// The panel body in a themed root over a client of emulated earbuds, with its requests
/// (settings, quit, links) recorded.
class PanelHarness {
public:
    static constexpr int width = 340;
    static constexpr int height = 900;

    /// The client, not started; whether it may press the media keys follows `trusted`.
    FreeBudsClient& make() {
        FreeBudsClient::Services services;
        services.clock = &earbuds.clock;
        services.settings = earbuds.settings;
        services.drainEventLoop = [](Clock::Duration) {};
        services.canControlPlayback = [this] { return trusted; };
        services.tonePlayer = earbuds.tone.player();
        services.updates = earbuds.updates;
        earbuds.client =
            std::make_unique<FreeBudsClient>(earbuds.bluetooth.environment(), std::move(services));
        return *earbuds.client;
    }

    /// Started, after its first read round.
    FreeBudsClient& connected() {
        make().start();
        advance(std::chrono::seconds(3));
        return *earbuds.client;
    }

    FreeBudsClient& client() { return *earbuds.client; }

    /// Shows the body over the client made before, in the theme.
    QQuickItem* show(AppTheme theme = AppTheme::gold) {
        qml = std::make_unique<QmlHarness>(earbuds.client.get());
        qml->store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        qml->clientModel.findBluetoothSettings = [this] { return settingsProgram; };
        qml->clientModel.startBluetoothSettings = [this](const BluetoothSettingsProgram& program) {
            started.push_back(program);
            return true;
        };
        return qml->show(QStringLiteral(R"QML(
            ThemedRoot {
                MenuBody {
                    objectName: "body"
                    width: parent.width
                    property var settingsPages: []
                    property int quits: 0
                    onOpenSettings: (page) => settingsPages = settingsPages.concat([page])
                    onQuitRequested: quits += 1
                }
            })QML"),
                         QSize(width, height));
    }

    /// The window's picture cut to the body, in device pixels whatever the scale: the
    /// offscreen platform hands its pixels back without their device pixel ratio, which
    /// is therefore taken from the picture's width against the window's.
    QImage bodyShot() {
        QImage image = qml->grab();
        if (image.isNull()) {
            return image;
        }
        const qreal ratio = static_cast<qreal>(image.width()) / qml->window->width();
        const int rows = std::min(image.height(), qCeil(body()->height() * ratio));
        image = image.copy(0, 0, image.width(), rows);
        image.setDevicePixelRatio(ratio);
        return image;
    }

    /// Gives the keyboard focus to an item as the Tab key would, so it shows its ring.
    void focusByKeyboard(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        qml->window->requestActivate();
        target->forceActiveFocus(Qt::TabFocusReason);
        QmlHarness::settle();
    }

    /// Moves the virtual clock and lets the views catch up.
    void advance(Clock::Duration d) {
        earbuds.clock.advance(d);
        QmlHarness::settle();
    }
    void runDue() { advance(Clock::Duration{0}); }

    QQuickItem* body() const { return item(QStringLiteral("body")); }
    QQuickItem* item(const QString& name, QObject* root = nullptr) const {
        return qml->find<QQuickItem>(name, root);
    }
    /// Whether the item exists and is shown (it and every item above it are visible).
    bool shown(const QString& name, QObject* root = nullptr) const {
        QQuickItem* found = item(name, root);
        return found != nullptr && found->isVisible();
    }
    QString text(const QString& name, QObject* root = nullptr) const {
        QQuickItem* found = item(name, root);
        return found != nullptr ? found->property("text").toString() : QString();
    }
    /// Lays the window out as its next frame would, so positions are current: layouts
    /// place their items only when the window is about to draw.
    void layOut() { (void)qml->grab(); }
    void click(QQuickItem* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        layOut();
        qml->click(target);
    }
    void click(const QString& name, QObject* root = nullptr) {
        QQuickItem* found = item(name, root);
        ASSERT_NE(found, nullptr) << name.toStdString();
        click(found);
    }
    /// What the body recorded in one of its list properties.
    QStringList recorded(const char* property) const {
        return body()->property(property).toStringList();
    }

    ClientHarness earbuds;
    bool trusted = false;
    /// The desktop's Bluetooth settings as the views find them, and what they started.
    std::optional<BluetoothSettingsProgram> settingsProgram = BluetoothSettingsProgram{
        QStringLiteral("/usr/bin/gnome-control-center"), {QStringLiteral("bluetooth")}};
    std::vector<BluetoothSettingsProgram> started;
    std::unique_ptr<QmlHarness> qml;
};

} // namespace tavelin::test
