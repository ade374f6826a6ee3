#include "Link/CancellationLevel.h"

namespace tavelin {

QString name(CancellationLevel value) {
    switch (value) {
    case CancellationLevel::comfort:
        return QStringLiteral("comfort");
    case CancellationLevel::normal:
        return QStringLiteral("normal");
    case CancellationLevel::ultra:
        return QStringLiteral("ultra");
    case CancellationLevel::dynamic:
        return QStringLiteral("dynamic");
    }
    return {};
}

} // namespace tavelin
