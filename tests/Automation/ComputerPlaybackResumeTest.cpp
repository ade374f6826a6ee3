#include "Automation/ComputerPlaybackResume.h"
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

const QString mpv = QStringLiteral("io.mpv");
const QString zoom = QStringLiteral("us.zoom.xos");

const QString keyLine =
    QStringLiteral("sent the Play/Pause key; started by it, other than what was paused: [%1]");

/// Resume against a fake computer whose waits are written down and end at once.
class ComputerPlaybackResumeTest : public ::testing::Test {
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

    void run(const PausedMedia& media, std::chrono::milliseconds sincePause = 3s) {
        PlaybackTiming timing;
        timing.now = [] { return pausedTime; };
        timing.sleep = [this](std::chrono::milliseconds d) { return recordSleep(d); };
        EarbudsStreaming report = [this] { return streaming; };
        const auto done =
            launch(resume(media, FakePlaybackBackend::earbudsName, media.pausedAt + sincePause,
                          std::move(report), std::move(timing)));
        EXPECT_TRUE(*done) << "the resume waited for something";
    }

    QCoro::Task<> recordSleep(std::chrono::milliseconds d) {
        sleeps.push_back(d);
        co_return;
    }

    QStringList lines() const { return test::logLines(QStringLiteral("resume")); }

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
    std::optional<bool> streaming;
    std::vector<std::chrono::milliseconds> sleeps;
};

} // namespace

TEST_F(ComputerPlaybackResumeTest, PlayersPausedByNameArePlayedByName) {
    fake.playerPlays[music] = false;
    fake.playerPlays[spotify] = false;
    run(record({music, spotify}, false, {music, spotify}));
    EXPECT_EQ(fake.calls,
              (QStringList{"tell com.apple.Music play", "tell com.spotify.client play"}));
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ComputerPlaybackResumeTest, APauseByKeyIsAnsweredWithTheKey) {
    fake.playerPlays[music] = false;
    fake.onKey = [this] { fake.current = FakePlaybackBackend::onEarbuds({music, vlc}); };
    run(record({music}, true, {music, vlc}));
    EXPECT_EQ(fake.calls, (QStringList{"tell com.apple.Music play", "snapshot", "snapshot",
                                       "snapshot", "key", "snapshot"}));
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{1200ms});
    EXPECT_EQ(lines(), QStringList{keyLine.arg(QString())});
}

TEST_F(ComputerPlaybackResumeTest, WhatPlaysAgainMoreThanTwelveSecondsLaterWasResumedByHand) {
    fake.current = FakePlaybackBackend::onEarbuds({mpv, vlc});
    const PausedMedia media = record({}, true, {vlc, mpv});
    run(media, 12001ms);
    EXPECT_EQ(fake.keyPresses(), 0);
    EXPECT_EQ(lines(), QStringList{"[io.mpv, org.videolan.vlc] is already playing again (resumed "
                                   "by hand): did not press the key"});

    // Within 12 s the sound may be the tail of the pause itself: the later checks decide.
    DiagnosticLog::clear();
    run(media, 12s);
    EXPECT_EQ(fake.keyPresses(), 1);
    // Only some of what was paused plays: not resumed by hand either.
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    run(media, 1h);
    EXPECT_EQ(fake.keyPresses(), 2);
}

TEST_F(ComputerPlaybackResumeTest, WithoutPermissionTheKeyIsNotPressed) {
    fake.trusted = false;
    run(record({}, true, {}));
    EXPECT_EQ(fake.keyPresses(), 0);
    EXPECT_EQ(lines(), QStringList{"needs the Play/Pause key, but the media key is not allowed"});
}

TEST_F(ComputerPlaybackResumeTest, MusicTheEarbudsAlreadyHearIsNotInterrupted) {
    struct Case {
        std::optional<bool> streaming;
        QStringList outputs;
        int keyPresses;
    };
    const Case cases[] = {
        {true, {mpv}, 0}, {true, {mpv, zoom}, 1}, // a call sounds too: not music alone
        {true, {}, 1},    {false, {mpv}, 1},      {std::nullopt, {mpv}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputs.join(',').toStdString());
        fake.calls.clear();
        fake.current = FakePlaybackBackend::onEarbuds(c.outputs);
        streaming = c.streaming;
        run(record({}, true, {vlc}));
        EXPECT_EQ(fake.keyPresses(), c.keyPresses);
    }
    EXPECT_EQ(lines().first(), QStringLiteral("the earbuds already hear music: something is "
                                              "playing; did not press the key"));
}

TEST_F(ComputerPlaybackResumeTest, APlayerTheKeyStartedIsPausedByName) {
    fake.playerPlays[music] = false;
    fake.onKey = [this] {
        fake.playerPlays[music] = true;
        fake.current = FakePlaybackBackend::onEarbuds({music, vlc});
    };
    run(record({}, true, {vlc}));
    EXPECT_EQ(fake.calls.mid(3), (QStringList{"key", "snapshot", "tell com.apple.Music pause"}));
    EXPECT_EQ(fake.keyPresses(), 1);
    EXPECT_EQ(lines(), (QStringList{keyLine.arg(music),
                                    "the key went to the wrong app; stopped it again, so what was "
                                    "paused stays paused"}));
}

TEST_F(ComputerPlaybackResumeTest, AnAppTheKeyStartedOtherwiseGetsTheKeyAgain) {
    struct Case {
        QStringList started;
        bool musicCommandFails;
    };
    const Case cases[] = {{{mpv}, false}, {{music}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.started.join(',').toStdString());
        fake.calls.clear();
        fake.current = FakePlaybackBackend::onEarbuds({});
        fake.playerPlays[music] = false;
        fake.commandFails[music] = c.musicCommandFails;
        fake.onKey = [this, started = c.started] {
            if (fake.keyPresses() == 1) {
                fake.current = FakePlaybackBackend::onEarbuds(started);
            }
        };
        run(record({}, true, {vlc}));
        EXPECT_EQ(fake.keyPresses(), 2);
    }
}
