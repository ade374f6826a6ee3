#pragma once

#include "Link/ANCMode.h"
#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Support/OptionalVariant.h"

#include <QObject>
#include <QVariant>

#include <optional>

namespace tavelin {

/// Noise control. Both levels are kept while the other mode is active, so switching back
/// restores the level the earbuds last reported for that mode.
struct ANCState {
    Q_GADGET
    Q_PROPERTY(QVariant mode READ modeVariant)
    Q_PROPERTY(QVariant cancellationLevel READ cancellationLevelVariant)
    Q_PROPERTY(QVariant awarenessLevel READ awarenessLevelVariant)
    Q_PROPERTY(QVariant adaptiveIntensity READ adaptiveIntensityVariant)

public:
    std::optional<ANCMode> mode;
    /// Used while the mode is noise cancellation.
    std::optional<CancellationLevel> cancellationLevel;
    /// Used while the mode is awareness.
    std::optional<AwarenessLevel> awarenessLevel;
    /// Intensity of the adaptive awareness level, as the earbuds report it.
    std::optional<int> adaptiveIntensity;

    // For views: the enumerations as their codes.
    QVariant modeVariant() const { return codeVariant(mode); }
    QVariant cancellationLevelVariant() const { return codeVariant(cancellationLevel); }
    QVariant awarenessLevelVariant() const { return codeVariant(awarenessLevel); }
    QVariant adaptiveIntensityVariant() const { return optionalVariant(adaptiveIntensity); }

    bool operator==(const ANCState&) const = default;

private:
    template <typename E> static QVariant codeVariant(const std::optional<E>& value) {
        return value ? QVariant(code(*value)) : QVariant();
    }
};

} // namespace tavelin
