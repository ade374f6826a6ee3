#include "Link/BluetoothProblem.h"

namespace tavelin {

QString name(BluetoothProblem problem) {
    switch (problem) {
    case BluetoothProblem::permissionDenied:
        return QStringLiteral("permissionDenied");
    case BluetoothProblem::radioOff:
        return QStringLiteral("radioOff");
    case BluetoothProblem::serviceNotRunning:
        return QStringLiteral("serviceNotRunning");
    case BluetoothProblem::noAdapter:
        return QStringLiteral("noAdapter");
    }
    return {};
}

} // namespace tavelin
