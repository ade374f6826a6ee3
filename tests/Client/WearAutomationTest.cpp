#include "support/ClientHarness.h"
#include "support/FakePlaybackBackend.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString wearComputerID = QStringLiteral("a10b00ff102c");

/// Emulated earbuds with their pause setting on, connected to a client whose computer is a
/// fake: this computer is one of the earbuds' hosts and plays through them.
class WearAutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.enableLog();
        h.earbuds.state().autoPause = true;
        ConnectedDevice mac;
        mac.id = wearComputerID;
        mac.name = QStringLiteral("Laptop");
        mac.kind = DeviceKind::computer;
        mac.isConnected = true;
        mac.isPlaying = true;
        h.earbuds.state().devices.push_back(mac);
        h.earbuds.state().wear = WearState{true, true, false, false};

        FreeBudsClient& c = h.make();
        c.computerIDOverride = wearComputerID;
        c.audioSnapshot = [this](const QString&) { return fake.current; };
        c.promptForPlaybackControl = [this] { ++prompts; };
        c.start();
        h.clock.advance(3s);
        ASSERT_EQ(c.status(), FreeBudsClient::Status::connected);
        ASSERT_EQ(c.autoPause(), true);
        ASSERT_EQ(c.computerIsStreaming(), true);
        ASSERT_EQ(c.playbackPolicy().previousCount, 2);
    }

    FreeBudsClient& client() { return *h.client; }

    /// The earbuds report where they are; the report arrives behind the answers to the
    /// client's wear polls that are still on their way.
    void wear(bool left, bool right) {
        h.earbuds.state().wear = WearState{left, right, false, false};
        h.earbuds.sendWearReport();
        h.clock.advance(EmulatedEarbuds::defaultLatency);
    }

    /// The earbuds tell whether this computer's audio flows to them.
    void computerStreams(bool flowing) {
        h.earbuds.state().devices.back().isPlaying = flowing;
        h.earbuds.sendDeviceEvent(wearComputerID);
    }

    /// The Play/Pause key toggles a player without a script interface.
    void keyTogglesVLC() {
        fake.onKey = [this] {
            const bool wasPlaying = fake.current.outputs.contains(vlc);
            fake.current =
                FakePlaybackBackend::onEarbuds(wasPlaying ? QStringList{} : QStringList{vlc});
            computerStreams(!wasPlaying);
        };
    }

    // The computer outlives the client and its clock, which wakes what still waits as it goes.
    FakePlaybackBackend fake;
    ClientHarness h;
    int prompts = 0;
};

} // namespace

TEST_F(WearAutomationTest, AnEarbudOutPausesAndBackInResumes) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});

    wear(true, false);
    ASSERT_TRUE(client().playbackPolicy().pausedAt.has_value());
    ComputerPlayback::PausedMedia paused;
    paused.players = {music};
    paused.bundles = {music};
    paused.pausedAt = *client().playbackPolicy().pausedAt;
    EXPECT_EQ(client().pausedMedia(), paused);
    EXPECT_EQ(client().usageStats().month().autoPauses, 1);
    EXPECT_TRUE(fake.current.outputs.isEmpty());

    h.clock.advance(5s);
    wear(true, true);
    EXPECT_EQ(fake.calls, (QStringList{"state com.apple.Music", "tell com.apple.Music pause",
                                       "tell com.apple.Music play"}));
    EXPECT_TRUE(client().pausedMedia().isEmpty());
    EXPECT_GT(client().pausedMedia().pausedAt, paused.pausedAt + 5s);
    EXPECT_EQ(client().playbackPolicy().pausedAt, std::nullopt);

    const QString audio = QStringLiteral(
        "output \"HUAWEI FreeBuds Pro 3\" (earbuds), playing [%1], ignored [], recording []");
    EXPECT_EQ(h.logLines(QStringLiteral("decision")),
              (QStringList{// the read round's wear read, before the host list said anything
                           QStringLiteral("ears in 2, pause when removed true, resume on reinsert "
                                          "true, earbuds say streaming: unknown, ") +
                               audio.arg(QString()) + QStringLiteral(" -> none"),
                           QStringLiteral("ears in 1, pause when removed true, resume on reinsert "
                                          "true, earbuds say streaming: true, ") +
                               audio.arg(music) + QStringLiteral(" -> pause"),
                           QStringLiteral("ears in 2, pause when removed true, resume on reinsert "
                                          "true, earbuds say streaming: true, ") +
                               audio.arg(QString()) + QStringLiteral(" -> resume")}));
    EXPECT_EQ(h.logLines(QStringLiteral("pause")).last(),
              QStringLiteral("paused: by name [com.apple.Music], by key false"));
    EXPECT_EQ(h.logLines(QStringLiteral("resume")),
              QStringList{"resumed: by name [com.apple.Music], by key false"});
}

TEST_F(WearAutomationTest, NothingIsPausedWhenTheEarbudsSayTheAudioDoesNotFlowOrNothingPlays) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    computerStreams(false);
    h.clock.runDue();
    ASSERT_EQ(client().computerIsStreaming(), false);
    wear(true, false);
    EXPECT_TRUE(fake.calls.isEmpty());

    wear(true, true);
    computerStreams(true);
    fake.current = FakePlaybackBackend::onEarbuds({});
    wear(false, true);
    wear(true, true);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_EQ(client().usageStats().month().autoPauses, 0);
    EXPECT_EQ(h.logLines(QStringLiteral("decision")).last().right(7), QStringLiteral("-> none"));
}

TEST_F(WearAutomationTest, AResumeWaitsForThePauseThatIsStillVerifying) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    keyTogglesVLC();

    wear(true, false);
    EXPECT_EQ(fake.keyPresses(), 1);
    wear(true, true); // while the pause waits 0.7 s before it looks
    EXPECT_TRUE(h.logLines(QStringLiteral("resume")).isEmpty());
    EXPECT_TRUE(client().pausedMedia().isEmpty());

    h.clock.advance(700ms);
    // Taken by the resume, which now waits 1.2 s after its own key press.
    EXPECT_TRUE(client().pausedMedia().isEmpty());
    EXPECT_EQ(fake.keyPresses(), 2);
    EXPECT_EQ(h.logLines(QStringLiteral("pause")).last(),
              QStringLiteral("paused: by name [], by key true"));

    h.clock.advance(1200ms);
    EXPECT_EQ(h.logLines(QStringLiteral("resume")),
              (QStringList{"sent the Play/Pause key; started by it, other than what was paused: "
                           "[]",
                           "resumed: by name [], by key true"}));
    EXPECT_EQ(fake.current.outputs, QStringList{vlc});
    EXPECT_EQ(client().computerIsStreaming(), true);
    const QStringList all = h.logLines();
    EXPECT_LT(all.indexOf(QStringLiteral("[pause] paused: by name [], by key true")),
              all.indexOf(QStringLiteral("[resume] resumed: by name [], by key true")));
}

TEST_F(WearAutomationTest, AnEarbudOutAgainBeforeTheResumeLooksKeepsThePause) {
    wear(true, false);
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    keyTogglesVLC();

    wear(false, false);
    ASSERT_EQ(fake.keyPresses(), 1);
    wear(true, false);
    wear(false, false); // the second earbud out while a pause is pending: nothing new
    h.clock.advance(700ms);
    EXPECT_EQ(h.logLines(QStringLiteral("resume")),
              QStringList{"an earbud is out again: kept the music paused"});
    EXPECT_FALSE(client().pausedMedia().isEmpty());
    ASSERT_TRUE(client().playbackPolicy().pausedAt.has_value());
    EXPECT_EQ(fake.keyPresses(), 1);

    h.clock.advance(1min);
    wear(false, true);
    h.clock.advance(1200ms);
    EXPECT_EQ(fake.keyPresses(), 2);
    EXPECT_EQ(h.logLines(QStringLiteral("resume")).last(),
              QStringLiteral("resumed: by name [], by key true"));
}

TEST_F(WearAutomationTest, SomethingElsePlayingOnReturnDropsThePause) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    wear(true, false);
    wear(false, false);
    fake.current = FakePlaybackBackend::onEarbuds({firefox});

    wear(true, false);
    EXPECT_EQ(h.logLines(QStringLiteral("resume")),
              QStringList{"did not resume: [org.mozilla.firefox] is playing"});
    EXPECT_TRUE(client().pausedMedia().isEmpty());
    wear(true, true);
    EXPECT_EQ(fake.calls, (QStringList{"state com.apple.Music", "tell com.apple.Music pause"}));
    EXPECT_EQ(h.logLines(QStringLiteral("resume")).size(), 1);
}

TEST_F(WearAutomationTest, APauseThatStoppedNothingAsksForTheKeyOnceAndResumesNothing) {
    // A player without a script interface, and the key cannot be pressed.
    fake.trusted = false;
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    wear(true, false);
    EXPECT_TRUE(client().pausedMedia().isEmpty());
    EXPECT_EQ(client().playbackPolicy().pausedAt, std::nullopt);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(h.logLines(QStringLiteral("pause")).last(),
              QStringLiteral("could not pause [org.videolan.vlc]; media key allowed: false"));
    EXPECT_EQ(client().usageStats().month().autoPauses, 1);

    wear(true, true);
    wear(true, false);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(client().usageStats().month().autoPauses, 2);
    EXPECT_TRUE(h.logLines(QStringLiteral("resume")).isEmpty());

    // Without the earbuds' word on the stream the key is not allowed: no prompt at all.
    wear(true, true);
    h.earbuds.state().devices.back().isConnected = false;
    h.earbuds.sendDeviceEvent(wearComputerID);
    h.clock.runDue();
    ASSERT_EQ(client().computerIsStreaming(), std::nullopt);
    wear(false, true);
    EXPECT_EQ(client().usageStats().month().autoPauses, 3);
    EXPECT_EQ(fake.keyPresses(), 0);
}

TEST_F(WearAutomationTest, AResumeCancelledDuringItsWaitGoesOnAtOnce) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    keyTogglesVLC();
    wear(true, false);
    h.clock.advance(700ms);
    wear(true, true);
    ASSERT_EQ(fake.keyPresses(), 2); // the resume's key; it now waits 1.2 s
    ASSERT_TRUE(h.logLines(QStringLiteral("resume")).isEmpty());

    // Out again: the pause decision cancels the resume, whose wait ends at the next turn
    // instead of 1.2 s after its key.
    wear(true, false);
    EXPECT_EQ(fake.keyPresses(), 3);
    EXPECT_EQ(h.logLines(QStringLiteral("resume")),
              (QStringList{"sent the Play/Pause key; started by it, other than what was paused: "
                           "[]",
                           "resumed: by name [], by key true"}));
}

TEST_F(WearAutomationTest, ADisconnectionForgetsThePauseButNotTheRunningPauseTask) {
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    keyTogglesVLC();
    wear(true, false);
    wear(true, true); // a resume waits for the pause

    h.bluetooth.setConnected(ClientHarness::address, false);
    client().tick();
    EXPECT_EQ(client().playbackPolicy(), PlaybackPolicy{});
    EXPECT_TRUE(client().pausedMedia().isEmpty());
    EXPECT_EQ(client().computerIsStreaming(), std::nullopt);
    EXPECT_EQ(h.logLines(QStringLiteral("pause")).last(),
              QStringLiteral("earbuds disconnected: forgot the pause made before"));

    // The pause still ends and keeps its record; the cancelled resume does nothing.
    h.clock.advance(700ms);
    EXPECT_EQ(client().pausedMedia().byKey, true);
    h.clock.advance(10s);
    EXPECT_EQ(fake.keyPresses(), 1);
    EXPECT_TRUE(h.logLines(QStringLiteral("resume")).isEmpty());
    EXPECT_EQ(h.logLines(QStringLiteral("pause"))
                  .count(QStringLiteral("earbuds disconnected: forgot the pause made before")),
              2); // the record the pause stored later was forgotten by a later tick
}

TEST_F(WearAutomationTest, ThePauseSettingOffOrUnknownClearsAPendingPause) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    wear(true, false);
    ASSERT_TRUE(client().playbackPolicy().pausedAt.has_value());

    client().setAutoPause(false);
    h.clock.advance(1s);
    wear(true, true);
    EXPECT_EQ(client().playbackPolicy().pausedAt, std::nullopt);
    EXPECT_FALSE(client().pausedMedia().isEmpty()); // kept until a resume or disconnection
    EXPECT_EQ(fake.calls.count(QStringLiteral("tell com.apple.Music play")), 0);
}

TEST_F(WearAutomationTest, ResumeOnReinsertReadsOnlyABooleanAsOff) {
    struct Case {
        QVariant stored;
        bool expected;
    };
    const Case cases[] = {{QVariant(), true},
                          {QVariant(false), false},
                          {QVariant(true), true},
                          {QVariant(QStringLiteral("maybe")), true},
                          {QVariant(QStringLiteral("false")), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        if (c.stored.isValid()) {
            h.settings->setValue(FreeBudsClient::resumeOnReinsertKey, c.stored);
        } else {
            h.settings->remove(FreeBudsClient::resumeOnReinsertKey);
        }
        EXPECT_EQ(client().resumeOnReinsert(), c.expected);
    }

    // Read at every decision: turned off while an earbud is out, nothing resumes.
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    h.settings->remove(FreeBudsClient::resumeOnReinsertKey);
    wear(true, false);
    h.settings->setValue(FreeBudsClient::resumeOnReinsertKey, false);
    wear(true, true);
    EXPECT_EQ(fake.calls.count(QStringLiteral("tell com.apple.Music play")), 0);
    EXPECT_EQ(client().playbackPolicy().pausedAt, std::nullopt);
}

TEST_F(WearAutomationTest, InEarSecondsAreCountedBetweenTicks) {
    struct Case {
        std::chrono::milliseconds gap;
        qint64 added;
    };
    const Case cases[] = {{2000ms, 2}, {400ms, 0},  {2500ms, 3},
                          {6000ms, 6}, {6100ms, 0}, {-3000ms, 0}};
    const QString mode = name(*client().anc().mode);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap.count());
        client().tick();
        const qint64 before = client().usageStats().month().secondsByMode[mode];
        h.clock.setWall(h.clock.wallNow() + c.gap);
        client().tick();
        EXPECT_EQ(client().usageStats().month().secondsByMode[mode] - before, c.added);
    }

    // Nothing while no earbud is in an ear.
    wear(false, false);
    client().tick();
    const qint64 before = client().usageStats().month().secondsInEar;
    h.clock.setWall(h.clock.wallNow() + 2s);
    client().tick();
    EXPECT_EQ(client().usageStats().month().secondsInEar, before);
}
