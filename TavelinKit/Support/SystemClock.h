#pragma once

// moc cannot parse the coroutine and concept headers that Clock.h pulls in.
#ifndef Q_MOC_RUN
#include "Support/Clock.h"
#endif

#include <QObject>

#include <unordered_map>

namespace tavelin {

/// The real clock: system time, a monotonic time that keeps counting while the computer is
/// suspended (CLOCK_BOOTTIME), and single-shot timers on the event loop of the thread that
/// made it.
///
/// A wait costs one timer of the event loop and no object of its own: requests and pauses
/// come and go many times a second while the earbuds talk, and a QTimer per wait would be
/// made and thrown away each time.
class SystemClock final : public QObject, public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;

    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override;
    TimerID schedule(Duration delay, Callback callback) override;
    void cancel(TimerID id) override;

    /// Callbacks scheduled and not yet run or cancelled.
    std::size_t pendingCount() const { return timers_.size(); }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Entry {
        int eventTimer;
        Callback callback;
    };
    // Our ids are never reused, unlike the event loop's: a late cancel of a callback that
    // already ran must not stop another one.
    std::unordered_map<TimerID, Entry> timers_;
    std::unordered_map<int, TimerID> byEventTimer_;
    TimerID nextID_ = 1;
};

} // namespace tavelin
