#include "Support/Clock.h"

namespace tavelin {

RepeatingTimer::RepeatingTimer(Clock& clock, Clock::Duration interval, std::function<void()> fire)
    : clock_(clock), interval_(interval), fire_(std::move(fire)) {
    arm();
}

RepeatingTimer::~RepeatingTimer() {
    if (armed_) {
        clock_.cancel(id_);
    }
}

void RepeatingTimer::arm() {
    armed_ = true;
    id_ = clock_.schedule(interval_, [this](bool elapsed) {
        armed_ = false;
        if (!elapsed) {
            return;
        }
        arm(); // re-armed before firing, so the callback may destroy this timer
        fire_();
    });
}

} // namespace tavelin
