#include "Automation/ComputerPlaybackPause.h"
#include "Records/DiagnosticLog.h"
#include "Settings/MemorySettingsStore.h"
#include "support/FakePlaybackBackend.h"
#include "support/TaskRunner.h"

#include <QTemporaryDir>

#include "support/LogLines.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::ComputerPlayback;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString unknown = QStringLiteral("unknown");

/// Pause against a fake computer: its waits are written down and end at once, and the
/// earbuds' streaming report follows a script (its last answer repeats).
class ComputerPlaybackPauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setStandard(store);
        store->setValue(DiagnosticLog::defaultsKey, true);
        DiagnosticLog::setDirectoryOverride(std::filesystem::path(dir.path().toStdString()));
    }
    void TearDown() override {
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }

    PausedMedia run(const QStringList& bundles, bool allowKey = true) {
        PlaybackTiming timing;
        timing.now = [] { return pausedTime; };
        timing.sleep = [this](std::chrono::milliseconds d) { return recordSleep(d); };
        EarbudsStreaming streaming = [this]() -> std::optional<bool> {
            ++streamingAsked;
            if (streamingAnswers.size() > 1) {
                const std::optional<bool> next = streamingAnswers.front();
                streamingAnswers.pop_front();
                return next;
            }
            return streamingAnswers.empty() ? std::nullopt : streamingAnswers.front();
        };
        const auto result = launch(pause(bundles, FakePlaybackBackend::earbudsName, allowKey, 700ms,
                                         std::move(streaming), std::move(timing)));
        EXPECT_TRUE(result->has_value()) << "the pause waited for something";
        return result->value_or(PausedMedia{});
    }

    QCoro::Task<> recordSleep(std::chrono::milliseconds d) {
        sleeps.push_back(d);
        co_return;
    }

    QStringList lines() const { return test::logLines(QStringLiteral("pause")); }

    static PausedMedia record(QStringList players, bool byKey, QStringList bundles) {
        PausedMedia media;
        media.players = std::move(players);
        media.byKey = byKey;
        media.bundles = std::move(bundles);
        media.pausedAt = pausedTime;
        return media;
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    FakePlaybackBackend fake;
    std::deque<std::optional<bool>> streamingAnswers{std::nullopt};
    int streamingAsked = 0;
    std::vector<std::chrono::milliseconds> sleeps;
};

} // namespace

TEST_F(ComputerPlaybackPauseTest, NothingGivenPausesNothing) {
    const PausedMedia media = run({});
    EXPECT_EQ(media, record({}, false, {}));
    EXPECT_TRUE(media.isEmpty());
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(lines(), QStringList{"by name: []; key needed: false, key allowed: true, "
                                   "media key allowed: true"});
}

TEST_F(ComputerPlaybackPauseTest, AnUnknownSourceNeverGetsTheKey) {
    const PausedMedia media = run({unknown, unknown});
    EXPECT_TRUE(media.isEmpty());
    EXPECT_EQ(fake.keyPresses(), 0);
    EXPECT_EQ(lines(), (QStringList{"sound from an unknown source: not pressing the key",
                                    "sound from an unknown source: not pressing the key",
                                    "by name: []; key needed: false, key allowed: true, "
                                    "media key allowed: true"}));
}

TEST_F(ComputerPlaybackPauseTest, APlayerThatPlaysIsPausedByName) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    const PausedMedia media = run({music});
    EXPECT_EQ(media, record({music}, false, {music}));
    EXPECT_EQ(fake.calls, (QStringList{"state com.apple.Music", "tell com.apple.Music pause"}));
    EXPECT_EQ(lines(), QStringList{"by name: [com.apple.Music]; key needed: false, key allowed: "
                                   "true, media key allowed: true"});
}

TEST_F(ComputerPlaybackPauseTest, APlayerThatIsNotRunningIsStillToldAndThenNeedsTheKey) {
    // Not running: no state answer, and the command fails; without the key nothing counts.
    const PausedMedia media = run({spotify}, false);
    EXPECT_TRUE(media.isEmpty());
    EXPECT_EQ(fake.calls,
              (QStringList{"state com.spotify.client", "tell com.spotify.client pause"}));
    EXPECT_EQ(lines(), QStringList{"by name: []; key needed: true, key allowed: false, "
                                   "media key allowed: true"});
}

TEST_F(ComputerPlaybackPauseTest, APlayerThatSaysItIsNotPlayingIsLeftAlone) {
    fake.playerPlays[spotify] = false;
    const PausedMedia media = run({spotify});
    EXPECT_TRUE(media.isEmpty());
    EXPECT_EQ(fake.calls, QStringList{"state com.spotify.client"});
    EXPECT_EQ(lines(), (QStringList{"com.spotify.client says it is not playing: left alone",
                                    "by name: []; key needed: false, key allowed: true, "
                                    "media key allowed: true"}));
}

TEST_F(ComputerPlaybackPauseTest, TwoBundlesOfOnePlayerPauseItOnceAndBothCount) {
    const QString helper = spotify + QStringLiteral(".helper");
    fake.playerPlays[spotify] = true;
    const PausedMedia media = run({spotify, helper});
    EXPECT_EQ(media, record({spotify}, false, {spotify, helper}));
    EXPECT_EQ(fake.calls, (QStringList{"state com.spotify.client", "tell com.spotify.client pause",
                                       "state com.spotify.client"}));
}

TEST_F(ComputerPlaybackPauseTest, TheKeyIsNotPressedWithoutPermission) {
    struct Case {
        bool allowKey;
        bool trusted;
        const char* line;
    };
    const Case cases[] = {
        {false, true, "by name: []; key needed: true, key allowed: false, media key allowed: true"},
        {true, false, "by name: []; key needed: true, key allowed: true, media key allowed: false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DiagnosticLog::clear();
        fake.calls.clear();
        fake.trusted = c.trusted;
        const PausedMedia media = run({vlc}, c.allowKey);
        EXPECT_EQ(media, record({}, false, {}));
        EXPECT_EQ(fake.keyPresses(), 0);
        EXPECT_EQ(lines(), QStringList{QString::fromUtf8(c.line)});
    }
}

TEST_F(ComputerPlaybackPauseTest, AKeyPressThatStoppedTheSoundCounts) {
    // Spotify's command fails, so it needs the key too; after the key nothing plays.
    fake.playerPlays[spotify] = true;
    fake.commandFails[spotify] = true;
    fake.current = FakePlaybackBackend::onEarbuds({spotify, vlc});
    fake.onKey = [this] { fake.current = FakePlaybackBackend::onEarbuds({}); };
    streamingAnswers = {false};

    const PausedMedia media = run({spotify, unknown, vlc});
    EXPECT_EQ(media, record({}, true, {spotify, vlc}));
    EXPECT_EQ(fake.calls, (QStringList{"state com.spotify.client", "tell com.spotify.client pause",
                                       "key", "snapshot", "snapshot"}));
    // The report never says the sound flows: the settling passes take no time.
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{700ms});
    EXPECT_EQ(streamingAsked, 9);
    EXPECT_EQ(lines(), (QStringList{"sound from an unknown source: not pressing the key",
                                    "by name: []; sending the Play/Pause key",
                                    "after the key: still playing [], key went to the wrong app: "
                                    "false, paused by key: true, by name: []"}));
}

TEST_F(ComputerPlaybackPauseTest, SoundStillFlowingAfterTheKeyIsUndone) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music, vlc});
    streamingAnswers = {true};
    // The key started something that was paused: the given app plays on.
    const PausedMedia media = run({music, vlc});
    EXPECT_EQ(media, record({music}, false, {music}));
    EXPECT_EQ(fake.keyPresses(), 2);
    EXPECT_EQ(fake.calls.mid(2), (QStringList{"key", "snapshot", "key"}));
    std::vector<std::chrono::milliseconds> expected{700ms};
    expected.insert(expected.end(), 8, 100ms);
    EXPECT_EQ(sleeps, expected);
    EXPECT_EQ(lines().last(),
              QStringLiteral("the earbuds still hear sound after the key: it started something "
                             "that was paused; pressed it again to undo, nothing paused by key"));
}

TEST_F(ComputerPlaybackPauseTest, TheReportCatchingUpDuringTheSettlingAvoidsTheUndo) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    fake.onKey = [this] { fake.current = FakePlaybackBackend::onEarbuds({}); };
    // The earbuds say the sound flows for three more passes, then that it stopped.
    streamingAnswers = {true, true, true, false};
    const PausedMedia media = run({vlc});
    EXPECT_EQ(media, record({}, true, {vlc}));
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds>{700ms, 100ms, 100ms, 100ms}));
    EXPECT_EQ(fake.keyPresses(), 1);
}

TEST_F(ComputerPlaybackPauseTest, TheKeyReachingAnotherAppIsUndone) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    fake.onKey = [this] {
        if (fake.keyPresses() == 1) {
            fake.current = FakePlaybackBackend::onEarbuds({vlc, firefox});
        }
    };
    const PausedMedia media = run({vlc});
    EXPECT_EQ(media, record({}, false, {}));
    EXPECT_EQ(fake.keyPresses(), 2);
    EXPECT_EQ(lines().last(), QStringLiteral("after the key: still playing [org.mozilla.firefox, "
                                             "org.videolan.vlc], key went to the wrong app: "
                                             "true, paused by key: false, by name: []"));
}

TEST_F(ComputerPlaybackPauseTest, APlayerTheKeyStartedIsPausedByNameAndTheKeyDoesNotCount) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    fake.playerPlays[spotify] = false;
    fake.onKey = [this] {
        fake.current = FakePlaybackBackend::onEarbuds({spotify});
        fake.playerPlays[spotify] = true;
    };
    const PausedMedia media = run({vlc});
    EXPECT_EQ(media, record({}, false, {}));
    EXPECT_EQ(fake.keyPresses(), 1);
    EXPECT_EQ(fake.calls.mid(1),
              (QStringList{"snapshot", "snapshot", "tell com.spotify.client pause"}));
    EXPECT_EQ(lines().last(), QStringLiteral("after the key: still playing [com.spotify.client], "
                                             "key went to the wrong app: false, paused by key: "
                                             "false, by name: []"));
}

TEST_F(ComputerPlaybackPauseTest, APlayerLeftAloneThatTheKeyStartedIsPausedAgain) {
    fake.playerPlays[spotify] = false;
    fake.current = FakePlaybackBackend::onEarbuds({spotify, vlc});
    fake.onKey = [this] {
        fake.playerPlays[spotify] = true;
        fake.current = FakePlaybackBackend::onEarbuds({spotify});
    };
    const PausedMedia media = run({spotify, vlc});
    EXPECT_EQ(media, record({}, false, {}));
    EXPECT_EQ(fake.calls,
              (QStringList{"state com.spotify.client", "key", "snapshot", "snapshot",
                           "state com.spotify.client", "tell com.spotify.client pause"}));
}

TEST_F(ComputerPlaybackPauseTest, APlayerPausedByNameThatPlaysAgainIsPausedAgainAndListedOnce) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music, vlc});
    fake.onKey = [this] {
        // The key went to Music, which started again; the other app stopped.
        fake.playerPlays[music] = true;
        fake.current = FakePlaybackBackend::onEarbuds({music});
    };
    streamingAnswers = {false};
    const PausedMedia media = run({music, vlc});
    EXPECT_EQ(media, record({music}, true, {music, vlc}));
    EXPECT_EQ(fake.calls.mid(2),
              (QStringList{"key", "snapshot", "snapshot", "tell com.apple.Music pause"}));
    EXPECT_EQ(fake.keyPresses(), 1);
}
