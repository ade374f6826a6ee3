#include "Link/SoundPreference.h"

namespace tavelin {

QString name(SoundPreference value) {
    switch (value) {
    case SoundPreference::connectivity:
        return QStringLiteral("connectivity");
    case SoundPreference::quality:
        return QStringLiteral("quality");
    }
    return {};
}

} // namespace tavelin
