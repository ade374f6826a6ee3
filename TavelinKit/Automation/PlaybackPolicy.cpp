#include "Automation/PlaybackPolicy.h"

namespace tavelin {

PlaybackPolicy::Action PlaybackPolicy::decide(int count, std::optional<bool> setting,
                                              const std::function<bool()>& isPlaying,
                                              bool resumeOnReinsert, Time now) {
    const std::optional<int> previous = std::exchange(previousCount, count);
    if (setting != true) {
        pausedAt.reset();
        return Action::none;
    }
    if (!previous) {
        return Action::none;
    }
    if (count < *previous) {
        if (pausedAt) {
            return Action::none; // the second earbud out: the first one's pause stands
        }
        if (isPlaying && isPlaying()) {
            pausedAt = now;
            return Action::pause;
        }
        return Action::none;
    }
    if (count == *previous || !pausedAt) {
        return Action::none;
    }
    // An earbud came back while a pause is pending.
    if (!resumeOnReinsert || now - *pausedAt > resumeWindow) {
        pausedAt.reset();
        return Action::none;
    }
    return Action::resume; // the resume task clears the pause once it takes it
}

QString name(PlaybackPolicy::Action action) {
    switch (action) {
    case PlaybackPolicy::Action::none:
        return QStringLiteral("none");
    case PlaybackPolicy::Action::pause:
        return QStringLiteral("pause");
    case PlaybackPolicy::Action::resume:
        return QStringLiteral("resume");
    }
    return {};
}

} // namespace tavelin
