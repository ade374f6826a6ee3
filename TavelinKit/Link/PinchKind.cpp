#include "Link/PinchKind.h"

namespace tavelin {

QString name(PinchKind value) {
    switch (value) {
    case PinchKind::once:
        return QStringLiteral("once");
    case PinchKind::twice:
        return QStringLiteral("twice");
    case PinchKind::thrice:
        return QStringLiteral("thrice");
    case PinchKind::hold:
        return QStringLiteral("hold");
    }
    return {};
}

} // namespace tavelin
