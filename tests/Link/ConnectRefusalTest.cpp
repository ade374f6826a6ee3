#include "Link/ConnectRefusal.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;

namespace {

using Kind = ConnectRefusal::Kind;

} // namespace

// What BlueZ (or the bus) answers a refused connect with, as its error name and message, and
// what that means for the user. BlueZ names most failures org.bluez.Error.Failed and says
// which one in the message; older versions say it in other words.
TEST(ConnectRefusal, BlueZRefusalsAreReadByTheirNameAndMessage) {
    const struct {
        const char* name;
        const char* message;
        Kind kind;
    } rows[] = {
        {"org.bluez.Error.Failed", "br-connection-page-timeout", Kind::noAnswer},
        {"org.bluez.Error.Failed", "le-connection-page-timeout", Kind::noAnswer},
        {"org.bluez.Error.Failed", "Page Timeout", Kind::noAnswer},
        {"org.bluez.Error.Failed", "br-connection-timeout", Kind::noAnswer},
        {"org.bluez.Error.Failed", "Connection timed out", Kind::noAnswer},
        {"org.bluez.Error.HostDown", "", Kind::noAnswer},
        {"org.bluez.Error.Failed", "Host is down", Kind::noAnswer},
        {"org.bluez.Error.Failed", "br-connection-host-down", Kind::noAnswer},
        {"org.freedesktop.DBus.Error.NoReply", "Did not receive a reply", Kind::noAnswer},
        {"org.bluez.Error.InProgress", "In Progress", Kind::inProgress},
        {"org.bluez.Error.Failed", "br-connection-busy", Kind::inProgress},
        {"org.bluez.Error.Failed", "Operation already in progress", Kind::inProgress},
        {"org.bluez.Error.AlreadyConnected", "Already Connected", Kind::alreadyConnected},
        {"org.bluez.Error.Failed", "br-connection-already-connected", Kind::alreadyConnected},
        {"org.bluez.Error.NotReady", "Resource Not Ready", Kind::bluetoothOff},
        {"org.bluez.Error.Failed", "br-connection-adapter-not-powered", Kind::bluetoothOff},
        {"org.bluez.Error.DoesNotExist", "Does Not Exist", Kind::doesNotExist},
        {"org.freedesktop.DBus.Error.UnknownObject", "", Kind::doesNotExist},
        {"org.bluez.Error.Failed", "br-connection-refused", Kind::refused},
        {"org.bluez.Error.Failed", "br-connection-profile-unavailable", Kind::refused},
        {"org.bluez.Error.Failed", "br-connection-aborted-by-remote", Kind::refused},
        {"org.bluez.Error.Failed", "br-connection-key-missing", Kind::pairingLost},
        {"org.bluez.Error.AuthenticationFailed", "Authentication Failed", Kind::pairingLost},
        {"org.freedesktop.DBus.Error.ServiceUnknown", "The name org.bluez was not provided",
         Kind::serviceNotRunning},
        {"org.freedesktop.DBus.Error.AccessDenied", "Rejected send message", Kind::notAllowed},
        {"org.bluez.Error.NotPermitted", "", Kind::notAllowed},
        {"org.bluez.Error.Failed", "br-connection-unknown", Kind::failed},
        {"org.bluez.Error.Failed", "Input/output error", Kind::failed},
        {"org.bluez.Error.Failed", "", Kind::failed},
        {"org.bluez.Error.InvalidArguments", "Invalid arguments", Kind::other},
        {"org.example.Unheard", "br-connection-page-timeout?", Kind::noAnswer},
        {"org.example.Unheard", "", Kind::other},
        {"", "", Kind::other},
    };
    for (const auto& row : rows) {
        const ConnectRefusal refusal{QString::fromLatin1(row.name),
                                     QString::fromLatin1(row.message)};
        EXPECT_EQ(refusal.kind(), row.kind) << row.name << " " << row.message;
        if (row.kind == Kind::alreadyConnected) {
            EXPECT_EQ(refusal.text(), std::nullopt) << row.name << " " << row.message;
            continue;
        }
        // The user reads words: never BlueZ's own terms.
        ASSERT_TRUE(refusal.text().has_value()) << row.name << " " << row.message;
        const QString text = *refusal.text();
        EXPECT_EQ(text, ConnectRefusal::text(row.kind));
        for (const char* term : {"org.", "br-", "le-", "bluez", "Error"}) {
            EXPECT_FALSE(text.contains(QLatin1String(term))) << text.toStdString();
        }
    }
}

// Each text says what is true on a Linux desktop and what to do.
TEST(ConnectRefusal, EveryKindHasItsOwnWords) {
    const struct {
        Kind kind;
        const char* text;
    } rows[] = {
        {Kind::noAnswer, "Could not connect the earbuds: they did not answer. They may be in "
                         "their closed case, out of range or connected to another device; open "
                         "the case near this computer and try again."},
        {Kind::inProgress, "Could not connect the earbuds: this computer is still busy with a "
                           "Bluetooth connection. Wait a moment, then try again."},
        {Kind::alreadyConnected, ""},
        {Kind::bluetoothOff, "Could not connect the earbuds: Bluetooth is turned off on this "
                             "computer. Turn it on in the desktop's Bluetooth settings, then try "
                             "again."},
        {Kind::doesNotExist, "Could not connect the earbuds: they are no longer paired with this "
                             "computer. Pair them again in the desktop's Bluetooth settings."},
        {Kind::refused, "Could not connect the earbuds: they turned the connection down. They "
                        "may be connected to two other devices; disconnect them from one of "
                        "those, then try again."},
        {Kind::pairingLost, "Could not connect the earbuds: they no longer know this computer. "
                            "Remove them in the desktop's Bluetooth settings and pair them "
                            "again."},
        {Kind::serviceNotRunning, "Could not connect the earbuds: the Bluetooth service of this "
                                  "computer is not running."},
        {Kind::notAllowed, "Could not connect the earbuds: this computer does not let this user "
                           "connect Bluetooth devices."},
        {Kind::failed, "Could not connect the earbuds: Bluetooth reported a failure. Put them in "
                       "their case, take them out near this computer and try again."},
        {Kind::other, "Could not connect the earbuds. Try again, or connect them in the "
                      "desktop's Bluetooth settings."},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ConnectRefusal::text(row.kind).toStdString(), row.text);
    }
}
