// Whole flows read back from the diagnostic log: the lines a support reader gets, in the
// order one event writes them.

#include "Client/SettingsBackup.h"
#include "Link/CommandID.h"
#include "support/ClientHarness.h"
#include "support/FakePlaybackBackend.h"
#include "support/TaskRunner.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString linesComputerID = QStringLiteral("a10b00ff102c");

/// The info lines of the program's own log in the "client" category, switched on while
/// this lives (they are off by default).
class ClientMessages {
public:
    ClientMessages() {
        QLoggingCategory::setFilterRules(QStringLiteral("client.info=true"));
        captured().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (context.category && QByteArray(context.category) == "client") {
                    captured() << message;
                }
            });
    }
    ~ClientMessages() {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    ClientMessages(const ClientMessages&) = delete;
    ClientMessages& operator=(const ClientMessages&) = delete;

    static QStringList& captured() {
        static QStringList lines;
        return lines;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

/// Emulated earbuds in both ears with their pause setting on, whose hosts include this
/// computer; the computer's players and key are a fake. The log is on from the start.
class DiagnosticLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.enableLog();
        h.earbuds.state().autoPause = true;
        h.earbuds.state().anc.mode = ANCMode::awareness;
        ConnectedDevice computer;
        computer.id = linesComputerID;
        computer.name = QStringLiteral("Laptop");
        computer.kind = DeviceKind::computer;
        computer.isConnected = true;
        computer.isPlaying = true;
        h.earbuds.state().devices.push_back(computer);
        h.earbuds.state().wear = WearState{true, true, false, false};
    }

    FreeBudsClient& connect() {
        FreeBudsClient& c = h.make();
        c.computerIDOverride = linesComputerID;
        c.audioSnapshot = [this](const QString&) { return fake.current; };
        c.start();
        h.clock.advance(3s);
        EXPECT_EQ(c.status(), FreeBudsClient::Status::connected);
        return c;
    }

    /// Connects and empties the log, so a test sees only the lines of its own event.
    FreeBudsClient& connectQuietly() {
        FreeBudsClient& c = connect();
        DiagnosticLog::clear();
        return c;
    }

    void wear(bool left, bool right) {
        h.earbuds.state().wear = WearState{left, right, false, false};
        h.earbuds.sendWearReport();
        h.clock.advance(EmulatedEarbuds::defaultLatency);
    }

    void computerStreams(bool flowing) {
        h.earbuds.state().devices.back().isPlaying = flowing;
        h.earbuds.sendDeviceEvent(linesComputerID);
    }

    static QString decision(int ears, const QString& playing, const char* action) {
        return QStringLiteral("[decision] ears in %1, pause when removed true, resume on "
                              "reinsert true, earbuds say streaming: true, output \"HUAWEI "
                              "FreeBuds Pro 3\" (earbuds), playing [%2], ignored [], recording "
                              "[] -> %3")
            .arg(ears)
            .arg(playing, QLatin1String(action));
    }

    // The computer outlives the client and its clock, which wakes what still waits as it goes.
    FakePlaybackBackend fake;
    ClientHarness h;
};

/// Lines compared as one text, so that a failure shows the lines themselves.
std::string text(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST_F(DiagnosticLinesTest, AConnectionAndItsReadRound) {
    connect();
    QStringList lines = h.logLines();
    ASSERT_FALSE(lines.isEmpty());
    const QString first = lines.takeFirst();
    EXPECT_TRUE(first.startsWith(QStringLiteral("[session] app started \u00B7 Tavelin ")))
        << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral(" \u00B7 locale "))) << first.toStdString();
    EXPECT_EQ(first.count(QStringLiteral(" \u00B7 ")), 4);
    EXPECT_EQ(
        text(lines),
        text((QStringList{
            "[session] media key allowed: false",
            "[channel] opening the control channel (attempt after 0 silent ones)",
            "[status] noDevice -> connecting",
            "[status] connecting -> connected",
            "[earbuds] model FreeBuds Pro 3, firmware 1.0.0.130",
            "[wear] left in, right in, case --",
            // The host list has not been read yet: the earbuds have not said whether this
            // computer streams.
            "[decision] ears in 2, pause when removed true, resume on reinsert true, earbuds say "
            "streaming: unknown, output \"HUAWEI FreeBuds Pro 3\" (earbuds), playing [], "
            "ignored [], recording [] -> none",
            "[stream] device list: this computer state 09 -> true",
        })));
}

TEST_F(DiagnosticLinesTest, EarbudsThatStaySilentAndAnOpenThatFails) {
    h.earbuds.setSilent(true);
    FreeBudsClient& c = h.make();
    c.start();
    h.clock.advance(10s); // silent for more than 8 s after the open
    ASSERT_EQ(c.status(), FreeBudsClient::Status::noAnswer);
    h.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::failure, -5);
    h.clock.advance(8s);
    EXPECT_EQ(text(h.logLines().mid(2)),
              text({
                  "[channel] opening the control channel (attempt after 0 silent ones)",
                  "[status] noDevice -> connecting",
                  "[status] connecting -> connected",
                  "[channel] the earbuds do not answer the control channel (attempt 1)",
                  "[channel] state 'connected, not answering' began (episode 1 since the app "
                  "started)",
                  "[status] connected -> noAnswer",
                  "[channel] opening the control channel (attempt after 1 silent ones)",
                  "[channel] open failed: Could not open the control channel: an unexpected "
                  "error occurred. (openFailed(-5))",
                  "[status] noAnswer -> disconnected",
              }));
}

TEST_F(DiagnosticLinesTest, TheMediaKeyComingAndGoingIsWrittenOncePerChange) {
    // Known from the start: the client takes it when it is made, so nothing is written then.
    bool allowed = true;
    h.canControlPlayback = [&] { return allowed; };
    connect();
    h.clock.advance(4s);
    allowed = false;
    h.clock.advance(4s);
    allowed = true;
    h.clock.advance(4s);
    EXPECT_EQ(text(h.logLines(QStringLiteral("permission"))),
              text({"media key allowed: false", "media key allowed: true"}));
}

TEST_F(DiagnosticLinesTest, AWearChangeWritesItsDecisionAndThePause) {
    fake.playerPlays[music] = true;
    fake.current = FakePlaybackBackend::onEarbuds({music});
    connectQuietly();
    const ClientMessages messages;

    wear(true, false);
    EXPECT_EQ(text(h.logLines()),
              text((QStringList{
                  "[wear] left in, right out, case --",
                  decision(1, music, "pause"),
                  "[pause] by name: [com.apple.Music]; key needed: false, key allowed: true, "
                  "media key allowed: true",
                  "[pause] paused: by name [com.apple.Music], by key false",
              })));
    EXPECT_TRUE(ClientMessages::captured().contains(
        QStringLiteral("wear: left in right out (case: false/false)")))
        << ClientMessages::captured().join('\n').toStdString();

    // The same report again changes nothing and writes nothing.
    DiagnosticLog::clear();
    wear(true, false);
    EXPECT_EQ(text(h.logLines()), text(QStringList{}));
}

TEST_F(DiagnosticLinesTest, AnEarbudGoingInStopsTheFindSoundBeforeTheWearLine) {
    h.earbuds.state().wear = WearState{false, false, true, true};
    FreeBudsClient& c = connectQuietly();
    ASSERT_TRUE(c.findEarbud(Side::left));
    h.clock.advance(1s);

    h.earbuds.state().wear = WearState{true, false, false, true};
    h.earbuds.sendWearReport();
    h.clock.advance(EmulatedEarbuds::defaultLatency);
    EXPECT_EQ(text(h.logLines()), text((QStringList{
                                      "[find] playing the sound on the left earbud",
                                      "[find] an earbud went into an ear: stopping the sound",
                                      "[find] sound stopped",
                                      "[wear] left in, right out, case -R",
                                      decision(1, QString(), "none"),
                                  })));
}

TEST_F(DiagnosticLinesTest, AFindSoundLeftRingingThatCannotBeStoppedOnReturn) {
    h.earbuds.state().wear = WearState{false, false, true, true};
    FreeBudsClient& c = connectQuietly();
    ASSERT_TRUE(c.findEarbud(Side::right));
    h.earbuds.closeFromPeer();
    h.clock.runDue();
    // The channel comes back, but the earbuds take nothing that is sent.
    h.earbuds.setSendError(TransportError::writeFailed(-5));
    h.clock.advance(5s);
    EXPECT_EQ(text(h.logLines(QStringLiteral("find"))),
              text({"playing the sound on the right earbud",
                    "could not tell the earbuds to stop the sound: writeFailed(-5)"}));
}

TEST_F(DiagnosticLinesTest, AResumeByKeyThatAlsoStartedAnotherApp) {
    // The key pauses VLC; pressed again to resume, it also starts the browser, which has no
    // player interface, so the resume presses the key once more to stop it.
    fake.current = FakePlaybackBackend::onEarbuds({vlc});
    int presses = 0;
    fake.onKey = [&] {
        ++presses;
        const QStringList now = presses == 1   ? QStringList{}
                                : presses == 2 ? QStringList{vlc, firefox}
                                               : QStringList{vlc};
        fake.current = FakePlaybackBackend::onEarbuds(now);
        computerStreams(!now.isEmpty());
    };
    connectQuietly();

    wear(true, false);
    h.clock.advance(1s);
    EXPECT_EQ(text(h.logLines(QStringLiteral("pause"))),
              text((QStringList{
                  "by name: []; sending the Play/Pause key",
                  "after the key: still playing [], key went to the wrong app: false, paused by "
                  "key: true, by name: []",
                  "paused: by name [], by key true",
              })));

    DiagnosticLog::clear();
    wear(true, true);
    h.clock.advance(2s);
    EXPECT_EQ(presses, 3);
    // The earbuds' event after each press is followed by the host list read it causes.
    const QString event = QStringLiteral(
        "[2b36] p5 computer state 09 connected true streaming true | p7 voice priority "
        "device-1 | p9 audio priority computer flag 00");
    EXPECT_EQ(
        text(h.logLines()),
        text((QStringList{
            "[wear] left in, right in, case --",
            QStringLiteral("[decision] ears in 2, pause when removed true, resume on reinsert "
                           "true, earbuds say streaming: false, output \"HUAWEI FreeBuds Pro 3\" "
                           "(earbuds), playing [], ignored [], recording [] -> resume"),
            event,
            "[stream] earbuds say audio from this computer is flowing (state 09)",
            "[stream] device list: this computer state 09 -> true",
            "[resume] sent the Play/Pause key; started by it, other than what was paused: "
            "[org.mozilla.firefox]",
            "[resume] the key went to the wrong app; stopped it again, so what was paused "
            "stays paused",
            "[resume] resumed: by name [], by key true",
            event,
            "[stream] earbuds say audio from this computer is flowing (state 09)",
            "[stream] device list: this computer state 09 -> true",
        })));
}

TEST_F(DiagnosticLinesTest, TheCallRulesActing) {
    const AudioInputDevice earbudsInput{7, QStringLiteral("HUAWEI FreeBuds Pro 3 (headset)"),
                                        false};
    const AudioInputDevice builtIn{1, QStringLiteral("Built-in Audio Analog Stereo"), true};
    std::optional<AudioInputDevice> input = earbudsInput;
    bool inCall = false;
    h.settings->setValue(FreeBudsClient::useComputerMicKey, true);
    h.settings->setValue(FreeBudsClient::callANCKey, true);
    FreeBudsClient& c = connectQuietly();
    c.inputControl.defaultInput = [&] { return input; };
    c.inputControl.allInputs = [&] { return std::vector<AudioInputDevice>{earbudsInput, builtIn}; };
    c.inputControl.setDefaultInput = [&](const AudioInputDevice& device,
                                         std::function<void(bool)> done) {
        input = device;
        done(true);
    };
    c.micActive = [&](const QString&) { return inCall; };

    inCall = true;
    h.clock.advance(FreeBudsClient::tickInterval);
    inCall = false;
    h.clock.advance(6 * FreeBudsClient::tickInterval);
    EXPECT_EQ(text(h.logLines(QStringLiteral("call"))),
              text((QStringList{
                  "earbuds became the input; gave it back to \"Built-in Audio Analog Stereo\": "
                  "done",
                  "call rule: noise control -> cancellation",
                  "call rule: noise control -> awareness",
              })));
}

TEST_F(DiagnosticLinesTest, AnEqualizerPreviewWritesNothingButAFailedRestoreDoes) {
    h.earbuds.state().customEqualizers = {
        CustomEqualizer{100, QStringLiteral("Warm"), std::vector<int>(10, 2)}};
    h.earbuds.state().equalizer = 100;
    FreeBudsClient& c = connectQuietly();
    c.previewCustomEqualizer(CustomEqualizer{101, QStringLiteral("Try"), std::vector<int>(10, 3)});
    h.clock.advance(1s);
    EXPECT_EQ(text(h.logLines()), text(QStringList{}));

    // Closing the editor selects the earlier equalizer again; its read-back is not answered.
    h.earbuds.setIgnored(CommandID::equalizer);
    c.restoreEqualizerAfterPreview();
    h.clock.advance(5s);
    EXPECT_EQ(text(h.logLines(QStringLiteral("change"))),
              text(QStringList{"not confirmed: The earbuds did not answer."}));
}

TEST_F(DiagnosticLinesTest, ARestoreCountsItsWritesAlsoWhenThereAreNone) {
    FreeBudsClient& c = connectQuietly();
    SettingsBackup backup = SettingsBackup::capturing(c);
    const auto restore = [&] {
        const auto result = launch(c.restoreSettings(backup));
        h.clock.advance(5s);
        ASSERT_TRUE(*result);
        EXPECT_EQ(**result, std::nullopt);
    };

    restore(); // the file holds what the earbuds hold
    backup.ancMode = static_cast<std::int64_t>(ANCMode::cancellation);
    restore();
    EXPECT_EQ(c.anc().mode, ANCMode::cancellation);
    // Each restore first reads the earbuds afresh, host list included.
    const char* hosts = "[stream] device list: this computer state 09 -> true";
    EXPECT_EQ(text(h.logLines()), text({hosts, "[restore] restoring 0 settings from a file", hosts,
                                        "[restore] restoring 1 settings from a file"}));
}

TEST_F(DiagnosticLinesTest, TheDecisionLooksAtTheAudioOnlyWhileTheLogIsOn) {
    FreeBudsClient& c = connectQuietly();
    int looks = 0;
    c.audioSnapshot = [&](const QString&) {
        ++looks;
        return fake.current;
    };
    // A case flag changes: a wear change in which nothing can pause or resume.
    const auto caseFlag = [&](bool inCase) {
        h.earbuds.state().wear = WearState{true, true, inCase, false};
        h.earbuds.sendWearReport();
        h.clock.advance(EmulatedEarbuds::defaultLatency);
    };

    h.settings->setValue(DiagnosticLog::defaultsKey, false);
    caseFlag(true);
    EXPECT_EQ(looks, 0);
    h.enableLog();
    caseFlag(false);
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(text(h.logLines(QStringLiteral("wear"))), text({"left in, right in, case --"}));
}

TEST_F(DiagnosticLinesTest, DevicesGetAliasesOnlyWhileTheLogIsOn) {
    FreeBudsClient& c = connectQuietly();
    const Parameter phone{5, Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x01}};
    const Parameter stranger{7, Bytes{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};

    h.settings->setValue(DiagnosticLog::defaultsKey, false);
    h.earbuds.sendDeviceEvent({phone});
    h.clock.runDue();
    h.enableLog();
    h.earbuds.sendDeviceEvent({stranger, phone});
    h.earbuds.sendDeviceEvent(std::vector<Parameter>{});
    h.clock.runDue();
    EXPECT_EQ(text(h.logLines(QStringLiteral("2b36"))),
              text((QStringList{"p7 voice priority device-1 | p5 device-2 state 01 connected true "
                                "streaming false",
                                "(no parameters)"})));
    (void)c;
}
