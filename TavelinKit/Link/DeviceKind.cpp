#include "Link/DeviceKind.h"

namespace tavelin {

QString name(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::computer:
        return QStringLiteral("computer");
    case DeviceKind::phone:
        return QStringLiteral("phone");
    case DeviceKind::other:
        return QStringLiteral("other");
    }
    return {};
}

} // namespace tavelin
