#include "Client/FreeBudsClient.h"

#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

namespace tavelin {

void FreeBudsClient::startTimedPlan(TimedPlan plan) {
    if (status_ != Status::connected) {
        return;
    }
    cancelTimedPlan();
    if (plan == TimedPlan::focus) {
        applyingPlan_ = true;
        setANCMode(ANCMode::cancellation);
        applyingPlan_ = false;
    }
    const ActiveTimedPlan active{plan, clock_.wallNow() + duration(plan)};
    publish(timedPlan_, std::optional(active));
    DiagnosticLog::write(QStringLiteral("plan"), [&] {
        return name(plan) + QStringLiteral(" started, ends ") + LogFormat::utcTime(active.endsAt);
    });
    runTimedPlan(active, planTask_.start());
}

void FreeBudsClient::cancelTimedPlan() {
    planTask_.cancel();
    if (timedPlan_) {
        DiagnosticLog::write(QStringLiteral("plan"), [] { return QStringLiteral("cancelled"); });
    }
    publish(timedPlan_, std::optional<ActiveTimedPlan>());
}

QCoro::Task<> FreeBudsClient::runTimedPlan(ActiveTimedPlan active, std::uint64_t generation) {
    const auto g = guard();
    // Timers count only the time the computer is awake; the monotonic clock also counts
    // sleep. Waiting in short steps against it ends the plan at its shown end time, also
    // after the computer slept through it.
    const Clock::MonotonicTime end = clock_.monotonicNow() + duration(active.plan);
    for (;;) {
        const auto left = std::chrono::ceil<Clock::Duration>(end - clock_.monotonicNow());
        if (left <= Clock::Duration::zero()) {
            break;
        }
        const bool elapsed = co_await clock_.sleep(std::min(left, planStep));
        // A newer plan, a cancel or a mode the user chose has taken over; the end time in
        // the comparison also tells this plan from a newer one of the same kind.
        if (!elapsed || gone(g) || !planTask_.isCurrent(generation) || timedPlan_ != active) {
            co_return;
        }
    }
    planTask_.finished(generation);
    publish(timedPlan_, std::optional<ActiveTimedPlan>());
    if (status_ != Status::connected) {
        co_return;
    }
    applyingPlan_ = true;
    setANCMode(active.plan == TimedPlan::focus ? ANCMode::awareness : ANCMode::off);
    applyingPlan_ = false;
    if (active.plan == TimedPlan::sleep) {
        if (planPause) {
            co_await planPause();
        } else {
            co_await pauseComputerSoundForSleep();
        }
        if (gone(g)) {
            co_return; // shut down meanwhile
        }
    }
    DiagnosticLog::write(QStringLiteral("plan"),
                         [&] { return name(active.plan) + QStringLiteral(" ended"); });
}

} // namespace tavelin
