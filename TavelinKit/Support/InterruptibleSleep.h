#pragma once

#include "Support/Clock.h"

#include <coroutine>
#include <optional>

namespace tavelin {

/// Waits on a clock for one task at a time, and lets whoever cancels that task cut the
/// waits short: after `interrupt` the wait under way ends at the clock's next turn (not
/// inside the caller) and every later wait ends at once. It must outlive every wait.
class InterruptibleSleep {
public:
    explicit InterruptibleSleep(Clock& clock) : clock_(clock) {}
    ~InterruptibleSleep();
    InterruptibleSleep(const InterruptibleSleep&) = delete;
    InterruptibleSleep& operator=(const InterruptibleSleep&) = delete;

    void interrupt();
    bool interrupted() const { return interrupted_; }

    class Awaiter {
    public:
        Awaiter(InterruptibleSleep& owner, Clock::Duration delay) : owner_(owner), delay_(delay) {}
        bool await_ready() const noexcept { return owner_.interrupted_; }
        void await_suspend(std::coroutine_handle<> handle) { owner_.begin(handle, delay_); }
        void await_resume() const noexcept {}

    private:
        InterruptibleSleep& owner_;
        Clock::Duration delay_;
    };

    Awaiter sleep(Clock::Duration delay) { return Awaiter(*this, delay); }

private:
    void begin(std::coroutine_handle<> handle, Clock::Duration delay);
    void wake();

    Clock& clock_;
    bool interrupted_ = false;
    std::optional<Clock::TimerID> timer_;
    std::coroutine_handle<> waiter_;
};

} // namespace tavelin
