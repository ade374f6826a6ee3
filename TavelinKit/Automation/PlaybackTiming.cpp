#include "Automation/PlaybackTiming.h"

#include "Support/Clock.h"

namespace tavelin::ComputerPlayback {

namespace {

// A free coroutine, so the frame holds what it needs rather than a lambda that may be gone.
QCoro::Task<> sleepOn(Clock& clock, std::chrono::milliseconds duration) {
    co_await clock.sleep(duration);
}

} // namespace

PlaybackTiming PlaybackTiming::on(Clock& clock) {
    PlaybackTiming timing;
    timing.now = [&clock] { return clock.wallNow(); };
    timing.sleep = [&clock](std::chrono::milliseconds duration) {
        return sleepOn(clock, duration);
    };
    return timing;
}

} // namespace tavelin::ComputerPlayback
