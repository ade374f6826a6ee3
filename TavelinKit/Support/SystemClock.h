#pragma once

// moc cannot parse the coroutine and concept headers that Clock.h pulls in.
#ifndef Q_MOC_RUN
#include "Support/Clock.h"
#endif

#include <QObject>

#include <map>

class QTimer;

namespace tavelin {

/// The real clock: system time, a monotonic time that keeps counting while the computer is
/// suspended (CLOCK_BOOTTIME), and single-shot timers on the event loop of the thread that
/// made it.
class SystemClock final : public QObject, public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;

    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override;
    TimerID schedule(Duration delay, Callback callback) override;
    void cancel(TimerID id) override;

private:
    struct Entry {
        QTimer* timer;
        Callback callback;
    };
    std::map<TimerID, Entry> timers_;
    TimerID nextID_ = 1;
};

} // namespace tavelin
