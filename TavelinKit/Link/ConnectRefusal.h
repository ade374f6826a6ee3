#pragma once

#include <QString>

#include <optional>

namespace tavelin {

/// Why the system refused to connect a device to this computer, in the system's own terms:
/// for BlueZ, the D-Bus error's name ("org.bluez.Error.Failed") and its message (such as
/// "br-connection-page-timeout"). Those terms belong in the diagnostic log; a user reads
/// `text()`, which says what happened and what to do.
struct ConnectRefusal {
    /// What a refusal means for the user.
    enum class Kind {
        /// The earbuds did not answer: a page time-out, a host that is down, a connection
        /// or a call that timed out.
        noAnswer,
        /// A connection is being made already, or the adapter is busy with one.
        inProgress,
        /// The device is connected already: nothing went wrong.
        alreadyConnected,
        /// The adapter is not ready: Bluetooth is turned off.
        bluetoothOff,
        /// BlueZ knows no such device any more: it is no longer paired.
        doesNotExist,
        /// The earbuds turned the connection down or broke it off.
        refused,
        /// The earbuds no longer hold the pairing key of this computer.
        pairingLost,
        /// The Bluetooth service is not running.
        serviceNotRunning,
        /// The system did not allow this user to connect.
        notAllowed,
        /// BlueZ reported a failure that says no more.
        failed,
        /// Anything else.
        other,
    };

    /// The error's name, as the system gave it.
    QString name;
    /// The error's message, as the system gave it.
    QString message;

    /// What the refusal means, from its name and, where the name says little, its message.
    Kind kind() const;
    /// What the user reads; nothing when the refusal means that the device is connected.
    std::optional<QString> text() const;
    /// The user's text of a kind; empty for `alreadyConnected`.
    static QString text(Kind kind);

    bool operator==(const ConnectRefusal&) const = default;
};

} // namespace tavelin
