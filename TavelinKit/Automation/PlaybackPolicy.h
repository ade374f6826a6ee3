#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tavelin {

/// The memory behind pausing the computer's media when an earbud comes out and resuming it
/// when one goes back in. A plain value: the client keeps one and asks it at every wear
/// change.
struct PlaybackPolicy {
    using Time = std::chrono::system_clock::time_point;

    enum class Action { none, pause, resume };

    /// An earbud that returns later than this after the pause resumes nothing.
    static constexpr std::chrono::seconds resumeWindow{900};

    /// Earbuds in an ear at the last decision; absent until the first decision after start
    /// or after a disconnection.
    std::optional<int> previousCount;
    /// When the pause was decided; present while resuming it is still possible.
    std::optional<Time> pausedAt;

    /// Decides on a new count of earbuds in an ear. `setting` is the earbuds' own
    /// pause-when-removed switch; only true lets anything happen. `isPlaying` is asked only
    /// when an earbud came out and no pause is pending. Every call records the count.
    Action decide(int count, std::optional<bool> setting, const std::function<bool()>& isPlaying,
                  bool resumeOnReinsert, Time now);

    bool operator==(const PlaybackPolicy&) const = default;
};

/// The case name: "none", "pause" or "resume".
QString name(PlaybackPolicy::Action action);

} // namespace tavelin
