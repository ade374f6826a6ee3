#pragma once

#include <optional>

namespace tavelin {

/// Charge of both earbuds and the case, in percent as the earbuds report it.
struct BatteryState {
    std::optional<int> global;
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    bool chargingLeft = false;
    bool chargingRight = false;
    bool chargingCase = false;

    /// The single percentage shown in the menu bar.
    std::optional<int> summary() const;

    bool operator==(const BatteryState&) const = default;
};

} // namespace tavelin
