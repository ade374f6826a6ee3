#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace tavelin {

class Clock;

namespace ComputerPlayback {

/// Where pause and resume take the current time and their waits from, so that they run on
/// the client's clock (and on a virtual one in tests).
struct PlaybackTiming {
    std::function<std::chrono::system_clock::time_point()> now;
    /// Waits on a steady clock. It may end early when the waiting task is cancelled; the
    /// caller goes on with its next step either way.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;

    /// Time and waits of `clock`, which must outlive every wait.
    static PlaybackTiming on(Clock& clock);
};

} // namespace ComputerPlayback
} // namespace tavelin
