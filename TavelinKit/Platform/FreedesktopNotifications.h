#pragma once

#include "Platform/DesktopNotification.h"

#include <QDBusConnection>

namespace tavelin {

/// The desktop's notification server (org.freedesktop.Notifications on the session bus).
namespace FreedesktopNotifications {

/// The hint that carries a notification's identifier; servers ignore hints they do not
/// know.
inline const QString identifierHint = QStringLiteral("x-tavelin-identifier");

/// Asks the server on `bus` to show `notification` now, as a new notification. Never
/// waits for the server: without one, or when it refuses, the notification is dropped
/// without a word.
void post(const QDBusConnection& bus, const DesktopNotification& notification);

} // namespace FreedesktopNotifications
} // namespace tavelin
