#pragma once

// moc cannot parse the coroutine and concept headers that Clock.h pulls in.
#ifndef Q_MOC_RUN
#include "Support/Clock.h"
#endif

#include <QObject>

#include <map>

class QTimer;

namespace tavelin {

/// The real clock: system time, steady time, and single-shot timers on the event loop of
/// the thread that made it.
class SystemClock final : public QObject, public Clock {
    Q_OBJECT
public:
    explicit SystemClock(QObject* parent = nullptr);
    ~SystemClock() override;

    WallTime wallNow() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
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
