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
    switch (access.stack) {
    case BluetoothStack::serviceNotRunning:
        return BluetoothProblem::serviceNotRunning;
    case BluetoothStack::noAdapter:
        return BluetoothProblem::noAdapter;
    case BluetoothStack::ready:
        break;
    }
    if (!access.radioOn) {
        return BluetoothProblem::radioOff;
    }
    return std::nullopt;
}

} // namespace tavelin
