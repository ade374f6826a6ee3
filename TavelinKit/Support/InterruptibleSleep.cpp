#include "Support/InterruptibleSleep.h"

#include <utility>

namespace tavelin {

InterruptibleSleep::~InterruptibleSleep() {
    if (timer_) {
        clock_.cancel(*timer_);
    }
}

void InterruptibleSleep::begin(std::coroutine_handle<> handle, Clock::Duration delay) {
    waiter_ = handle;
    timer_ = clock_.schedule(delay, [this](bool) { wake(); });
}

void InterruptibleSleep::wake() {
    timer_.reset();
    if (const std::coroutine_handle<> waiter = std::exchange(waiter_, {})) {
        waiter.resume();
    }
}

void InterruptibleSleep::interrupt() {
    interrupted_ = true;
    if (!timer_) {
        return;
    }
    // The waiter goes on at the clock's next turn, so the code that cancels its task is not
    // overtaken by the rest of that task.
    clock_.cancel(*timer_);
    timer_ = clock_.schedule(Clock::Duration{0}, [this](bool) { wake(); });
}

} // namespace tavelin
