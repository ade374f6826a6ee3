#include "Link/AwarenessLevel.h"

namespace tavelin {

QString name(AwarenessLevel level) {
    switch (level) {
    case AwarenessLevel::normal:
        return QStringLiteral("normal");
    case AwarenessLevel::voiceBoost:
        return QStringLiteral("voiceBoost");
    case AwarenessLevel::adaptive:
        return QStringLiteral("adaptive");
    }
    return {};
}

} // namespace tavelin
