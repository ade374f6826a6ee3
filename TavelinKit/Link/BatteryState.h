#pragma once

#include "Support/OptionalVariant.h"

#include <QObject>
#include <QVariant>

#include <optional>

namespace tavelin {

/// Charge of both earbuds and the case, in percent as the earbuds report it.
struct BatteryState {
    Q_GADGET
    Q_PROPERTY(QVariant global READ globalVariant)
    Q_PROPERTY(QVariant left READ leftVariant)
    Q_PROPERTY(QVariant right READ rightVariant)
    Q_PROPERTY(QVariant caseLevel READ caseLevelVariant)
    Q_PROPERTY(bool chargingLeft MEMBER chargingLeft)
    Q_PROPERTY(bool chargingRight MEMBER chargingRight)
    Q_PROPERTY(bool chargingCase MEMBER chargingCase)
    Q_PROPERTY(QVariant summary READ summaryVariant)

public:
    /// The overall level the earbuds report beside the per-part levels.
    std::optional<int> global;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    bool chargingLeft = false;
    bool chargingRight = false;
    bool chargingCase = false;

    /// The single percentage shown in the menu bar.
    std::optional<int> summary() const;

    QVariant globalVariant() const { return optionalVariant(global); }
    QVariant leftVariant() const { return optionalVariant(left); }
    QVariant rightVariant() const { return optionalVariant(right); }
    QVariant caseLevelVariant() const { return optionalVariant(caseLevel); }
    QVariant summaryVariant() const { return optionalVariant(summary()); }

    bool operator==(const BatteryState&) const = default;
};

} // namespace tavelin
