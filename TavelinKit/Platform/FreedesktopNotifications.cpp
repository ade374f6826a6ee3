#include "Platform/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

namespace tavelin::FreedesktopNotifications {

namespace {
// A server that does not answer in this time has dropped the notification.
constexpr int callTimeoutMs = 10000;
} // namespace

void post(const QDBusConnection& bus, const DesktopNotification& notification) {
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("tavelin"));
    hints.insert(identifierHint, notification.identifier);
    call.setArguments({
        QStringLiteral("Tavelin"), // application name
        QVariant::fromValue(0u),   // replaces nothing: always a new notification
        QStringLiteral("tavelin"), // icon
        notification.title, notification.body, QStringList{}, // no actions
        hints,
        QVariant::fromValue(-1), // the server's own display time
    });
    // The answer (the server's number for the notification) is of no use here.
    bus.asyncCall(call, callTimeoutMs);
}

} // namespace tavelin::FreedesktopNotifications
