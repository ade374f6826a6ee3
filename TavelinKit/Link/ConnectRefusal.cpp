#include "Link/ConnectRefusal.h"

#include <QCoreApplication>

#include <initializer_list>

namespace tavelin {

namespace {

bool refusalNamed(const QString& value, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (value == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

bool refusalSays(const QString& value, std::initializer_list<const char*> fragments) {
    for (const char* fragment : fragments) {
        if (value.contains(QLatin1String(fragment), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString refusalText(const char* text) {
    return QCoreApplication::translate("ConnectRefusal", text);
}

} // namespace

ConnectRefusal::Kind ConnectRefusal::kind() const {
    // BlueZ names most connect failures org.bluez.Error.Failed and says which one in its
    // message ("br-connection-page-timeout", or "Page Timeout", "Host is down" from older
    // versions), so the message is read before that name is.
    if (refusalNamed(name, {"org.bluez.Error.AlreadyConnected"}) ||
        refusalSays(message, {"already-connected", "Already Connected"})) {
        return Kind::alreadyConnected;
    }
    if (refusalNamed(name, {"org.freedesktop.DBus.Error.ServiceUnknown",
                            "org.freedesktop.DBus.Error.NameHasNoOwner",
                            "org.freedesktop.DBus.Error.NoServer",
                            "org.freedesktop.DBus.Error.Disconnected"})) {
        return Kind::serviceNotRunning;
    }
    if (refusalNamed(name, {"org.freedesktop.DBus.Error.AccessDenied",
                            "org.bluez.Error.NotPermitted", "org.bluez.Error.NotAuthorized"})) {
        return Kind::notAllowed;
    }
    if (refusalNamed(name, {"org.bluez.Error.NotReady"}) || refusalSays(message, {"not-powered"})) {
        return Kind::bluetoothOff;
    }
    if (refusalNamed(name,
                     {"org.bluez.Error.DoesNotExist", "org.freedesktop.DBus.Error.UnknownObject",
                      "org.freedesktop.DBus.Error.UnknownInterface"})) {
        return Kind::doesNotExist;
    }
    if (refusalNamed(name, {"org.bluez.Error.InProgress"}) ||
        refusalSays(message, {"connection-busy", "In Progress", "Operation already in progress",
                              "Device or resource busy"})) {
        return Kind::inProgress;
    }
    if (refusalNamed(name, {"org.bluez.Error.HostDown", "org.freedesktop.DBus.Error.NoReply",
                            "org.freedesktop.DBus.Error.Timeout",
                            "org.freedesktop.DBus.Error.TimedOut"}) ||
        refusalSays(message, {"page-timeout", "Page Timeout", "host-down", "Host is down",
                              "connection-timeout", "timed out"})) {
        return Kind::noAnswer;
    }
    if (refusalNamed(name, {"org.bluez.Error.AuthenticationFailed"}) ||
        refusalSays(message, {"key-missing", "Authentication Failed"})) {
        return Kind::pairingLost;
    }
    if (refusalNamed(name, {"org.bluez.Error.ConnectionAttemptFailed"}) ||
        refusalSays(message, {"connection-refused", "profile-unavailable", "aborted-by-remote",
                              "Connection refused", "Connection reset by peer"})) {
        return Kind::refused;
    }
    if (refusalNamed(name, {"org.bluez.Error.Failed"})) {
        return Kind::failed;
    }
    return Kind::other;
}

std::optional<QString> ConnectRefusal::text() const {
    const Kind k = kind();
    if (k == Kind::alreadyConnected) {
        return std::nullopt;
    }
    return text(k);
}

QString ConnectRefusal::text(Kind kind) {
    switch (kind) {
    case Kind::noAnswer:
        return refusalText("Could not connect the earbuds: they did not answer. They may be in "
                           "their closed case, out of range or connected to another device; "
                           "open the case near this computer and try again.");
    case Kind::inProgress:
        return refusalText("Could not connect the earbuds: this computer is still busy with a "
                           "Bluetooth connection. Wait a moment, then try again.");
    case Kind::alreadyConnected:
        return {};
    case Kind::bluetoothOff:
        return refusalText("Could not connect the earbuds: Bluetooth is turned off on this "
                           "computer. Turn it on in the desktop's Bluetooth settings, then try "
                           "again.");
    case Kind::doesNotExist:
        return refusalText("Could not connect the earbuds: they are no longer paired with this "
                           "computer. Pair them again in the desktop's Bluetooth settings.");
    case Kind::refused:
        return refusalText("Could not connect the earbuds: they turned the connection down. "
                           "They may be connected to two other devices; disconnect them from "
                           "one of those, then try again.");
    case Kind::pairingLost:
        return refusalText("Could not connect the earbuds: they no longer know this computer. "
                           "Remove them in the desktop's Bluetooth settings and pair them "
                           "again.");
    case Kind::serviceNotRunning:
        return refusalText("Could not connect the earbuds: the Bluetooth service of this "
                           "computer is not running.");
    case Kind::notAllowed:
        return refusalText("Could not connect the earbuds: this computer does not let this user "
                           "connect Bluetooth devices.");
    case Kind::failed:
        return refusalText("Could not connect the earbuds: Bluetooth reported a failure. Put "
                           "them in their case, take them out near this computer and try "
                           "again.");
    case Kind::other:
        break;
    }
    return refusalText("Could not connect the earbuds. Try again, or connect them in the "
                       "desktop's Bluetooth settings.");
}

} // namespace tavelin
