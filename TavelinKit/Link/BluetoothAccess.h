#pragma once

#include "Link/BluetoothAuthorization.h"
#include "Link/BluetoothProblem.h"

#include <optional>

namespace tavelin {

/// Whether this computer's Bluetooth can be reached at all, below the radio's power.
enum class BluetoothStack {
    /// The Bluetooth service answers and has an adapter (or has not been heard from yet).
    ready,
    /// No Bluetooth service on the system bus, or no system bus.
    serviceNotRunning,
    /// The service runs but knows no adapter.
    noAdapter,
};

/// One reading of the Bluetooth state: the permission, whether the radio is on, and whether
/// there is a service and an adapter to ask.
struct BluetoothAccess {
    BluetoothAuthorization authorization = BluetoothAuthorization::notDetermined;
    bool radioOn = false;
    BluetoothStack stack = BluetoothStack::ready;

    /// The one problem to show for a reading, or none. A missing permission wins over
    /// everything (a refused call tells nothing else); a missing service over a missing
    /// adapter, and both over the radio; a permission not yet asked for is no problem.
    static std::optional<BluetoothProblem> problem(const BluetoothAccess& access);

    bool operator==(const BluetoothAccess&) const = default;
};

} // namespace tavelin
