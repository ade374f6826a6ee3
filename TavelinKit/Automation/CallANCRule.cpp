#include "Automation/CallANCRule.h"

#include <utility>

namespace tavelin {

CallANCRule::Action CallANCRule::restore(std::optional<ANCMode> old,
                                         std::optional<ANCMode> currentMode) {
    // A mode the user chose during the call stays.
    if (currentMode == ANCMode::cancellation && old && *old != ANCMode::cancellation) {
        return Action::setting(*old);
    }
    return Action::none();
}

CallANCRule::Action CallANCRule::update(bool enabled, bool micActive,
                                        std::optional<ANCMode> currentMode, bool channelUp,
                                        Time now) {
    if (!enabled) {
        const std::optional<ANCMode> old = std::exchange(saved_, std::nullopt);
        quietSince_.reset();
        return channelUp ? restore(old, currentMode) : Action::none();
    }
    if (!channelUp) {
        return Action::none();
    }
    if (!saved_) {
        // No call begins before the earbuds have told their mode.
        if (!micActive || !currentMode) {
            return Action::none();
        }
        saved_ = currentMode;
        quietSince_.reset();
        return *currentMode == ANCMode::cancellation ? Action::none()
                                                     : Action::setting(ANCMode::cancellation);
    }
    if (micActive) {
        quietSince_.reset();
        return Action::none();
    }
    if (!quietSince_) {
        quietSince_ = now;
    }
    if (now - *quietSince_ < quietBeforeEnd) {
        return Action::none();
    }
    const std::optional<ANCMode> old = std::exchange(saved_, std::nullopt);
    quietSince_.reset();
    return restore(old, currentMode);
}

void CallANCRule::reset() {
    saved_.reset();
    quietSince_.reset();
}

} // namespace tavelin
