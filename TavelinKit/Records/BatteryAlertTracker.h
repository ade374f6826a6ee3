#pragma once

#include "Link/BatteryState.h"
#include "Records/BatteryAlert.h"

#include <array>
#include <set>
#include <vector>

namespace tavelin {

/// Decides which low-battery alerts a reading brings: each level is announced once per
/// crossing and re-armed only when the battery has risen above it again. A pure rule; its
/// memory lives only in the value.
class BatteryAlertTracker {
public:
    /// Highest first: a fall past several at once alerts for the lowest one reached.
    static constexpr std::array<int, 2> earbudThresholds{20, 10};
    /// The case alerts strictly below this level; at it, the case is re-armed.
    static constexpr int caseThreshold = 20;

    /// At most one earbuds alert, then at most one case alert.
    std::vector<BatteryAlert> alerts(const BatteryState& battery);

private:
    std::vector<BatteryAlert> earbudAlert(int level, bool charging);

    std::set<int> announcedEarbuds_;
    bool announcedCase_ = false;
};

} // namespace tavelin
