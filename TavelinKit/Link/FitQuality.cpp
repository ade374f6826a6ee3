#include "Link/FitQuality.h"

namespace tavelin {

QString name(FitQuality quality) {
    switch (quality) {
    case FitQuality::good:
        return QStringLiteral("good");
    case FitQuality::adjust:
        return QStringLiteral("adjust");
    }
    return {};
}

} // namespace tavelin
