#pragma once

#include "Client/TimedPlan.h"

#include <chrono>

namespace tavelin {

/// The plan that runs and when it ends. A plan task compares the whole value, end time
/// included, so a stale task never ends a newer plan.
struct ActiveTimedPlan {
    TimedPlan plan = TimedPlan::focus;
    std::chrono::system_clock::time_point endsAt;

    bool operator==(const ActiveTimedPlan&) const = default;
};

} // namespace tavelin
