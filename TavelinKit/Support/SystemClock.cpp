#include "Support/SystemClock.h"

#include <QTimer>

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
    for (auto& [id, entry] : pending) {
        delete entry.timer;
        if (entry.callback) {
            entry.callback(false);
        }
    }
}

Clock::TimerID SystemClock::schedule(Duration delay, Callback callback) {
    const TimerID id = nextID_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id] {
        const auto it = timers_.find(id);
        if (it == timers_.end()) {
            return;
        }
        Entry entry = std::move(it->second);
        timers_.erase(it);
        entry.timer->deleteLater();
        entry.callback(true);
    });
    timers_.emplace(id, Entry{timer, std::move(callback)});
    timer->start(std::max<Duration::rep>(0, delay.count()));
    return id;
}

void SystemClock::cancel(TimerID id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    it->second.timer->deleteLater();
    timers_.erase(it);
}

} // namespace tavelin
