#include "Link/ANCMode.h"

namespace tavelin {

QString name(ANCMode mode) {
    switch (mode) {
    case ANCMode::off:
        return QStringLiteral("off");
    case ANCMode::cancellation:
        return QStringLiteral("cancellation");
    case ANCMode::awareness:
        return QStringLiteral("awareness");
    }
    return {};
}

QString menuBarSymbol(std::optional<ANCMode> mode) {
    if (mode == ANCMode::awareness) {
        return QStringLiteral("ear.badge.waveform");
    }
    return QStringLiteral("earbuds");
}

} // namespace tavelin
