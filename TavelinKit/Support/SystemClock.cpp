#include "Support/SystemClock.h"

#include <QTimerEvent>

#include <algorithm>
#include <limits>

#include <time.h>

namespace tavelin {

SystemClock::SystemClock(QObject* parent) : QObject(parent) {}

Clock::MonotonicTime SystemClock::monotonicNow() const {
    // The boot-time clock goes on while the computer sleeps, as a timed plan's end does; the
    // steady clock stops. Both start at boot, and every monotonic time of the program comes
    // from here, so they are never mixed.
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return MonotonicTime(std::chrono::duration_cast<MonotonicTime::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec)));
}

SystemClock::~SystemClock() {
    // Wake whatever still waits, once, so no task stays suspended forever.
    auto pending = std::move(timers_);
    timers_.clear();
    byEventTimer_.clear();
    for (auto& [id, entry] : pending) {
        if (entry.eventTimer != 0) {
            killTimer(entry.eventTimer);
        }
        if (entry.callback) {
            entry.callback(false);
        }
    }
}

Clock::TimerID SystemClock::schedule(Duration delay, Callback callback) {
    const TimerID id = nextID_++;
    const auto ms = std::clamp<Duration::rep>(delay.count(), 0, std::numeric_limits<int>::max());
    const int eventTimer = startTimer(static_cast<int>(ms), Qt::PreciseTimer);
    // Without an event loop on this thread (the start failed, id 0) the callback waits
    // until the clock goes, which wakes it with false.
    timers_.emplace(id, Entry{eventTimer, std::move(callback)});
    if (eventTimer != 0) {
        byEventTimer_.emplace(eventTimer, id);
    }
    return id;
}

void SystemClock::cancel(TimerID id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    if (it->second.eventTimer != 0) {
        killTimer(it->second.eventTimer);
        byEventTimer_.erase(it->second.eventTimer);
    }
    timers_.erase(it);
}

void SystemClock::timerEvent(QTimerEvent* event) {
    const int eventTimer = event->timerId();
    // Single shot: the event loop's timers repeat until killed.
    killTimer(eventTimer);
    const auto byTimer = byEventTimer_.find(eventTimer);
    if (byTimer == byEventTimer_.end()) {
        return;
    }
    const auto it = timers_.find(byTimer->second);
    byEventTimer_.erase(byTimer);
    if (it == timers_.end()) {
        return;
    }
    Callback callback = std::move(it->second.callback);
    timers_.erase(it);
    callback(true);
}

} // namespace tavelin
