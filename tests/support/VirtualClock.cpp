#include "support/VirtualClock.h"

namespace tavelin::test {

using namespace std::chrono;

VirtualClock::VirtualClock()
    : wall_(sys_days{2026y / 3 / 1} + 9h), mono_(MonotonicTime{} + hours(1000)) {}

VirtualClock::~VirtualClock() {
    while (!timers_.empty()) {
        auto node = timers_.extract(timers_.begin());
        node.mapped()(false);
    }
}

Clock::TimerID VirtualClock::schedule(Duration delay, Callback callback) {
    const TimerID id = nextID_++;
    timers_.emplace(std::make_pair(mono_ + std::max(delay, Duration{0}), id), std::move(callback));
    return id;
}

void VirtualClock::cancel(TimerID id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

void VirtualClock::advance(Duration d) {
    const MonotonicTime target = mono_ + d;
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto node = timers_.extract(timers_.begin());
        const MonotonicTime due = node.key().first;
        wall_ += duration_cast<system_clock::duration>(due - mono_);
        mono_ = due;
        node.mapped()(true);
    }
    wall_ += duration_cast<system_clock::duration>(target - mono_);
    mono_ = target;
}

void VirtualClock::suspend(Duration d) {
    wall_ += duration_cast<system_clock::duration>(d);
    mono_ += d;
    std::map<std::pair<MonotonicTime, TimerID>, Callback> later;
    for (auto& [key, callback] : timers_) {
        later.emplace(std::make_pair(key.first + d, key.second), std::move(callback));
    }
    timers_ = std::move(later);
}

} // namespace tavelin::test
