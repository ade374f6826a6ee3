#pragma once

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>

namespace tavelin {

/// Time for the client and its tasks: wall time, monotonic time, single-shot callbacks and
/// awaitable sleeps. The program uses the event loop's timers (`SystemClock`); tests use a
/// virtual clock that fires what is due when the test advances it, so no test sleeps.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using MonotonicTime = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::milliseconds;
    using TimerID = std::uint64_t;
    /// Called once: with true when the delay elapsed, with false when the clock is going
    /// away first, so nothing waits forever on a clock that no longer exists.
    using Callback = std::function<void(bool elapsed)>;

    Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;
    virtual ~Clock() = default;

    virtual WallTime wallNow() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
    /// Runs the callback once after the delay, on the main thread.
    virtual TimerID schedule(Duration delay, Callback callback) = 0;
    /// Forgets a scheduled callback; it is never called. Unknown ids are ignored.
    virtual void cancel(TimerID id) = 0;

    /// `co_await clock.sleep(d)` resumes after d; its value is false when the clock went
    /// away before the time was up.
    class SleepAwaiter {
    public:
        SleepAwaiter(Clock& clock, Duration delay) : clock_(clock), delay_(delay) {}
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            clock_.schedule(delay_, [this, handle](bool elapsed) {
                elapsed_ = elapsed;
                handle.resume();
            });
        }
        bool await_resume() const noexcept { return elapsed_; }

    private:
        Clock& clock_;
        Duration delay_;
        bool elapsed_ = false;
    };

    SleepAwaiter sleep(Duration delay) { return SleepAwaiter(*this, delay); }
};

/// A repeating timer on a clock; stops when destroyed.
class RepeatingTimer {
public:
    RepeatingTimer(Clock& clock, Clock::Duration interval, std::function<void()> fire);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

private:
    void arm();

    Clock& clock_;
    Clock::Duration interval_;
    std::function<void()> fire_;
    Clock::TimerID id_ = 0;
    bool armed_ = false;
};

} // namespace tavelin
