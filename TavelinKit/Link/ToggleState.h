#pragma once

#include "Support/OptionalVariant.h"

#include <QObject>
#include <QVariant>

#include <optional>

namespace tavelin {

/// The earbuds' feature switches, each absent until read.
struct ToggleState {
    Q_GADGET
    Q_PROPERTY(QVariant adaptiveVolume READ adaptiveVolumeVariant)
    Q_PROPERTY(QVariant conversationAwareness READ conversationAwarenessVariant)
    Q_PROPERTY(QVariant singleEarbudANC READ singleEarbudANCVariant)
    Q_PROPERTY(QVariant headControl READ headControlVariant)

public:
    std::optional<bool> adaptiveVolume;
    std::optional<bool> conversationAwareness;
    /// Noise cancellation with one earbud in.
    std::optional<bool> singleEarbudANC;
    std::optional<bool> headControl;

    QVariant adaptiveVolumeVariant() const { return optionalVariant(adaptiveVolume); }
    QVariant conversationAwarenessVariant() const { return optionalVariant(conversationAwareness); }
    QVariant singleEarbudANCVariant() const { return optionalVariant(singleEarbudANC); }
    QVariant headControlVariant() const { return optionalVariant(headControl); }

    bool operator==(const ToggleState&) const = default;
};

} // namespace tavelin
