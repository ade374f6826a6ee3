#pragma once

#include <QString>

namespace tavelin {

/// What keeps the program from Bluetooth, shown to the user on a card whose button opens
/// the desktop's Bluetooth settings.
enum class BluetoothProblem {
    /// The system refused the program's calls to the Bluetooth service.
    permissionDenied,
    /// Bluetooth is switched off.
    radioOff,
    /// The Bluetooth service (BlueZ) is not running, or there is no system bus to find it on.
    serviceNotRunning,
    /// The Bluetooth service knows no adapter.
    noAdapter,
};

/// The case name, as log lines and the views write it.
QString name(BluetoothProblem problem);

} // namespace tavelin
