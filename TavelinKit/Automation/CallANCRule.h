#pragma once

#include "Link/ANCMode.h"

#include <chrono>
#include <optional>

namespace tavelin {

/// The noise rule's memory: when a call begins, switch the earbuds to noise cancellation
/// and remember their mode; once no call has been seen for a while, put that mode back,
/// but only if they are still in noise cancellation.
class CallANCRule {
public:
    using Time = std::chrono::system_clock::time_point;

    /// A call ends after this long without one.
    static constexpr std::chrono::seconds quietBeforeEnd{4};

    /// Either nothing, or a noise mode to set.
    struct Action {
        std::optional<ANCMode> set;

        static Action none() { return {}; }
        static Action setting(ANCMode mode) { return Action{mode}; }
        bool operator==(const Action&) const = default;
    };

    /// One look at the call detector. `micActive` is whether a call is in progress now;
    /// `channelUp` whether the earbuds can be told a mode.
    Action update(bool enabled, bool micActive, std::optional<ANCMode> currentMode, bool channelUp,
                  Time now);
    /// Forgets a call without restoring anything.
    void reset();

    bool isInCall() const { return saved_.has_value(); }
    std::optional<ANCMode> saved() const { return saved_; }
    std::optional<Time> quietSince() const { return quietSince_; }

    bool operator==(const CallANCRule&) const = default;

private:
    /// The mode restored at the end of a call, if the earbuds are still in cancellation.
    static Action restore(std::optional<ANCMode> old, std::optional<ANCMode> currentMode);

    /// The mode before the call; present exactly while a call is in progress.
    std::optional<ANCMode> saved_;
    /// When the detector first reported no call during the current call.
    std::optional<Time> quietSince_;
};

} // namespace tavelin
