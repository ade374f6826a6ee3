#pragma once

#include "Support/Clock.h"

#include <map>
#include <utility>

namespace tavelin::test {

/// A clock that stands still until the test moves it. `advance` fires every callback that
/// falls due on the way, in time order, each at its own moment, so a 30-second retry is
/// tested in microseconds.
class VirtualClock final : public Clock {
public:
    VirtualClock();
    ~VirtualClock() override;

    WallTime wallNow() const override { return wall_; }
    MonotonicTime monotonicNow() const override { return mono_; }
    TimerID schedule(Duration delay, Callback callback) override;
    void cancel(TimerID id) override;

    /// Moves time forward by d, firing what falls due (also what those callbacks schedule
    /// inside the interval).
    void advance(Duration d);
    /// Fires what is due now without moving time (callbacks scheduled with no delay).
    void runDue() { advance(Duration{0}); }
    /// The computer sleeps for d: wall and monotonic time (which counts sleep, as the
    /// program's own does) move on, but nothing fires, and every pending callback comes d
    /// later, as the event loop's timers count only the time awake.
    void suspend(Duration d);
    /// Sets the wall time without moving monotonic time (the user changed the clock).
    void setWall(WallTime t) { wall_ = t; }
    std::size_t pendingCount() const { return timers_.size(); }

private:
    WallTime wall_;
    MonotonicTime mono_;
    // Ordered by due time, then by id so equal times fire in the order scheduled.
    std::map<std::pair<MonotonicTime, TimerID>, Callback> timers_;
    TimerID nextID_ = 1;
};

} // namespace tavelin::test
