#pragma once

namespace tavelin {

/// Whether the program may use Bluetooth.
enum class BluetoothAuthorization {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    allowed = 3,
};

} // namespace tavelin
