#pragma once

#include <QString>
#include <QUrl>

namespace tavelin {

/// What keeps the program from Bluetooth, shown to the user with a link to the settings page
/// where it can be fixed.
enum class BluetoothProblem {
    /// The user or a policy has not allowed the program to use Bluetooth.
    permissionDenied,
    /// Bluetooth is switched off.
    radioOff,
};

/// The settings page where the user can fix the problem.
QUrl settingsURL(BluetoothProblem problem);

/// The case name, as log lines write it.
QString name(BluetoothProblem problem);

} // namespace tavelin
