#include "Link/SpatialAudio.h"

namespace tavelin {

QString name(SpatialAudio value) {
    switch (value) {
    case SpatialAudio::off:
        return QStringLiteral("off");
    case SpatialAudio::fixed:
        return QStringLiteral("fixed");
    case SpatialAudio::headTracking:
        return QStringLiteral("headTracking");
    }
    return {};
}

} // namespace tavelin
