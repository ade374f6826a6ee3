#include "Link/BluetoothAccess.h"

namespace tavelin {

std::optional<BluetoothProblem> BluetoothAccess::problem(const BluetoothAccess& access) {
    switch (access.authorization) {
    case BluetoothAuthorization::restricted:
    case BluetoothAuthorization::denied:
        return BluetoothProblem::permissionDenied;
    case BluetoothAuthorization::notDetermined:
    case BluetoothAuthorization::allowed:
        break;
    }
    if (!access.radioOn) {
        return BluetoothProblem::radioOff;
    }
    return std::nullopt;
}

} // namespace tavelin
