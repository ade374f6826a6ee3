#pragma once

#include <QString>

#include <chrono>

namespace tavelin {

/// A noise-control schedule started from the panel. Focus cancels noise now and switches to
/// awareness at its end; sleep turns noise control off and pauses the computer's media at
/// its end.
enum class TimedPlan {
    focus,
    sleep,
};

/// How long the plan runs: focus 25 minutes, sleep 30 minutes.
std::chrono::seconds duration(TimedPlan plan);

/// The case name, as log lines write it: "focus" or "sleep".
QString name(TimedPlan plan);

} // namespace tavelin
