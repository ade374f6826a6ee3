#include "Records/BatteryAlertTracker.h"

#include <optional>
#include <utility>

namespace tavelin {

std::vector<BatteryAlert> BatteryAlertTracker::alerts(const BatteryState& battery) {
    std::vector<BatteryAlert> result;

    // The weaker earbud decides, with its own charging flag; on a tie the left one.
    std::optional<std::pair<int, bool>> weaker;
    if (battery.left) {
        weaker = std::pair{*battery.left, battery.chargingLeft};
    }
    if (battery.right && (!weaker || *battery.right < weaker->first)) {
        weaker = std::pair{*battery.right, battery.chargingRight};
    }
    if (weaker) {
        result = earbudAlert(weaker->first, weaker->second);
    } else if (battery.global) {
        result = earbudAlert(*battery.global, false);
    }

    if (battery.caseLevel) {
        if (*battery.caseLevel >= caseThreshold) {
            announcedCase_ = false;
        } else if (!announcedCase_ && !battery.chargingCase) {
            announcedCase_ = true;
            result.push_back(BatteryAlert::caseLow(*battery.caseLevel));
        }
    }
    return result;
}

std::vector<BatteryAlert> BatteryAlertTracker::earbudAlert(int level, bool charging) {
    // Re-arm what the level has risen above, even while charging; a threshold equal to the
    // level stays announced.
    std::erase_if(announcedEarbuds_, [level](int threshold) { return threshold < level; });
    if (charging) {
        return {};
    }
    std::vector<int> crossed;
    for (const int threshold : earbudThresholds) {
        if (threshold >= level) {
            crossed.push_back(threshold);
        }
    }
    if (crossed.empty() || announcedEarbuds_.contains(crossed.back())) {
        return {};
    }
    announcedEarbuds_.insert(crossed.begin(), crossed.end());
    return {BatteryAlert::earbuds(crossed.back(), level)};
}

} // namespace tavelin
