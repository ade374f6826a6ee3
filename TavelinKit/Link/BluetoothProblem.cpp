#include "Link/BluetoothProblem.h"

namespace tavelin {

QUrl settingsURL(BluetoothProblem problem) {
    switch (problem) {
    case BluetoothProblem::permissionDenied:
        return QUrl(QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Bluetooth"));
    case BluetoothProblem::radioOff:
        return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.Bluetooth"));
    }
    return {};
}

QString name(BluetoothProblem problem) {
    switch (problem) {
    case BluetoothProblem::permissionDenied:
        return QStringLiteral("permissionDenied");
    case BluetoothProblem::radioOff:
        return QStringLiteral("radioOff");
    }
    return {};
}

} // namespace tavelin
