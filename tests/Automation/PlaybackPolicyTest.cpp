#include "Automation/PlaybackPolicy.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace tavelin;
using namespace std::chrono_literals;
using PolicyAction = PlaybackPolicy::Action;

namespace {

const PlaybackPolicy::Time start = PlaybackPolicy::Time{} + 1000h;

struct Row {
    const char* name;
    PlaybackPolicy before;
    int count;
    std::optional<bool> setting;
    bool playing;
    bool reinsert;
    std::chrono::milliseconds sincePause; // now = pausedAt + this when paused, else start
    PolicyAction action;
    std::optional<PlaybackPolicy::Time> pausedAfter;
    bool askedForPlaying;
};

PlaybackPolicy policy(std::optional<int> previous, std::optional<PlaybackPolicy::Time> pausedAt) {
    PlaybackPolicy p;
    p.previousCount = previous;
    p.pausedAt = pausedAt;
    return p;
}

} // namespace

TEST(PlaybackPolicy, DecisionTable) {
    const auto paused = std::optional(start);
    const std::optional<PlaybackPolicy::Time> none;
    const Row rows[] = {
        {"1 setting off clears the pause", policy(2, paused), 1, false, true, true, 1s,
         PolicyAction::none, none, false},
        {"1 setting unknown clears the pause", policy(1, paused), 2, std::nullopt, true, true, 1s,
         PolicyAction::none, none, false},
        {"2 first decision only records", policy(std::nullopt, none), 0, true, true, true, 0s,
         PolicyAction::none, none, false},
        {"2 first decision keeps a pause", policy(std::nullopt, paused), 2, true, true, true, 1s,
         PolicyAction::none, paused, false},
        {"3a second earbud out while paused", policy(1, paused), 0, true, true, true, 1s,
         PolicyAction::none, paused, false},
        {"3b out while playing", policy(2, none), 1, true, true, true, 0s, PolicyAction::pause,
         start, true},
        {"3b both out in one report", policy(2, none), 0, true, true, true, 0s, PolicyAction::pause,
         start, true},
        {"3c out while silent", policy(2, none), 1, true, false, true, 0s, PolicyAction::none, none,
         true},
        {"4 same count", policy(1, paused), 1, true, true, true, 1s, PolicyAction::none, paused,
         false},
        {"5a back in without a pause", policy(1, none), 2, true, true, true, 0s, PolicyAction::none,
         none, false},
        {"5b back in, resume off", policy(1, paused), 2, true, true, false, 1s, PolicyAction::none,
         none, false},
        {"5c back in after 900.001 s", policy(1, paused), 2, true, true, true, 900001ms,
         PolicyAction::none, none, false},
        {"5d back in after exactly 900 s", policy(1, paused), 2, true, true, true, 900s,
         PolicyAction::resume, paused, false},
        {"5d back in soon", policy(0, paused), 1, true, false, true, 3s, PolicyAction::resume,
         paused, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlaybackPolicy p = row.before;
        bool asked = false;
        const auto now = row.before.pausedAt ? *row.before.pausedAt + row.sincePause : start;
        const PolicyAction action = p.decide(
            row.count, row.setting,
            [&] {
                asked = true;
                return row.playing;
            },
            row.reinsert, now);
        EXPECT_EQ(action, row.action);
        EXPECT_EQ(p.previousCount, row.count);
        EXPECT_EQ(p.pausedAt, row.pausedAfter);
        EXPECT_EQ(asked, row.askedForPlaying);
    }
}

TEST(PlaybackPolicy, OutThenBackInWithinTheWindowResumesOnce) {
    PlaybackPolicy p;
    const auto playing = [] { return true; };
    EXPECT_EQ(p.decide(2, true, playing, true, start), PolicyAction::none);
    EXPECT_EQ(p.decide(1, true, playing, true, start + 1s), PolicyAction::pause);
    EXPECT_EQ(p.decide(0, true, playing, true, start + 2s), PolicyAction::none);
    EXPECT_EQ(p.decide(1, true, playing, true, start + 3s), PolicyAction::resume);
    // The resume task clears the pause; the second earbud back then changes nothing.
    p.pausedAt.reset();
    EXPECT_EQ(p.decide(2, true, playing, true, start + 4s), PolicyAction::none);
}

TEST(PlaybackPolicy, ActionNames) {
    EXPECT_EQ(name(PolicyAction::none), QStringLiteral("none"));
    EXPECT_EQ(name(PolicyAction::pause), QStringLiteral("pause"));
    EXPECT_EQ(name(PolicyAction::resume), QStringLiteral("resume"));
}
