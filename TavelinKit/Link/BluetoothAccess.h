#pragma once

#include "Link/BluetoothAuthorization.h"
#include "Link/BluetoothProblem.h"

#include <optional>

namespace tavelin {

/// One reading of the Bluetooth state: the permission and whether the radio is on.
struct BluetoothAccess {
    BluetoothAuthorization authorization = BluetoothAuthorization::notDetermined;
    bool radioOn = false;

    /// The one problem to show for a reading, or none. A missing permission wins over the
    /// radio; a permission not yet asked for is no problem.
    static std::optional<BluetoothProblem> problem(const BluetoothAccess& access);

    bool operator==(const BluetoothAccess&) const = default;
};

} // namespace tavelin
