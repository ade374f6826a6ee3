#pragma once

#include "support/ClientHarness.h"
#include "support/QmlHarness.h"

#include <QQuickItem>

#include <memory>

namespace tavelin::test {

/// One settings page over a client of emulated earbuds.
class PageHarness {
public:
    /// Shows the page, after connecting unless `connect` is false, in a window of `size`.
    QQuickItem* show(const QString& page, bool connect = true, QSize size = QSize(560, 1400)) {
        FreeBudsClient::Services services;
        services.clock = &earbuds.clock;
        services.settings = earbuds.settings;
        services.drainEventLoop = [](Clock::Duration) {};
        services.canControlPlayback = [this] { return trusted; };
        // Tests never play on the real sound server.
        services.tonePlayer = earbuds.tone.player();
        services.updates = earbuds.updates;
        earbuds.client =
            std::make_unique<FreeBudsClient>(earbuds.bluetooth.environment(), std::move(services));
        if (connect) {
            earbuds.client->start();
            earbuds.clock.advance(std::chrono::seconds(3));
        }
        qml = std::make_unique<QmlHarness>(earbuds.client.get());
        return qml->show(QStringLiteral("ThemedRoot { %1 { objectName: \"page\"; anchors.fill: "
                                        "parent } }")
                             .arg(page),
                         size);
    }
    void advance(std::chrono::milliseconds d = std::chrono::seconds(1)) {
        earbuds.clock.advance(d);
        QmlHarness::settle();
    }
    QQuickItem* item(const QString& name) const { return qml->find<QQuickItem>(name); }
    /// Whether the item and everything above it are visible.
    bool shown(const QString& name) const {
        QQuickItem* i = item(name);
        return i != nullptr && i->isVisible();
    }
    QQuickItem* picker(const QString& row) const {
        return qml->find<QQuickItem>(QStringLiteral("picker"), item(row));
    }
    QStringList options(const QString& row) const {
        QStringList out;
        for (const QVariant& option : picker(row)->property("options").toList()) {
            out << option.toMap().value(QStringLiteral("title")).toString();
        }
        return out;
    }
    QString shownChoice(const QString& row) const {
        return picker(row)->property("displayText").toString();
    }
    void choose(const QString& row, int index) {
        QMetaObject::invokeMethod(picker(row), "activated", Q_ARG(int, index));
        QmlHarness::settle();
    }
    void flip(const QString& row) {
        auto* control = qml->find<QQuickItem>(QStringLiteral("switch"), item(row));
        const bool on = control->property("checked").toBool();
        control->setProperty("checked", !on);
        QMetaObject::invokeMethod(control, "toggled");
        QmlHarness::settle();
    }
    EarbudState& state() { return earbuds.earbuds.state(); }
    /// Clicks a button of the open question; a question's items live in the window's
    /// overlay, not below the page.
    void answer(const QString& button) {
        qml->click(qml->find<QQuickItem>(button, qml->window->contentItem()));
    }

    ClientHarness earbuds;
    std::unique_ptr<QmlHarness> qml;
    /// Whether players other than MPRIS ones can be paused (an X11 session).
    bool trusted = true;
};

} // namespace tavelin::test
