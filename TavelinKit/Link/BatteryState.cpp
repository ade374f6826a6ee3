#include "Link/BatteryState.h"

#include <algorithm>

namespace tavelin {

std::optional<int> BatteryState::summary() const {
    if (left && right) {
        return std::min(*left, *right);
    }
    if (global) {
        return global;
    }
    if (left) {
        return left;
    }
    return right;
}

} // namespace tavelin
