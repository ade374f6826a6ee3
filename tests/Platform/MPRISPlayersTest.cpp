#include "DBusTestBus.h"
#include "support/TaskRunner.h"

#include "Platform/MPRISPlayers.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"
#include "Settings/MemorySettingsStore.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const QString spotify = QStringLiteral("com.spotify.client");
const QString music = QStringLiteral("com.apple.Music");
const QString testInterface = QStringLiteral("org.tavelin.test.Player");

QString playerScript() {
    return QStringLiteral(TAVELIN_TESTS_DIR "/Platform/fake_mpris_player.py");
}

QString missingPlayerTools() {
    QString missing = missingBusTools();
    if (!missing.isEmpty()) {
        return missing;
    }
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import dbus, gi.repository.GLib")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("python3-dbus or python3-gi is not installed for /usr/bin/python3");
    }
    return {};
}

/// Media players played by a script of our own on a bus of the test's own; every line the
/// players write goes to a diagnostic log in a temporary folder.
class MPRISPlayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        const QString missing = missingPlayerTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        ASSERT_TRUE(logDir.isValid());
        SettingsStore::setStandard(store);
        store->setValue(DiagnosticLog::defaultsKey, true);
        DiagnosticLog::setDirectoryOverride(logDir.path().toStdString());

        const QString error = bus.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        connection = bus.connect();
        ASSERT_TRUE(connection.isConnected());
        players = std::make_unique<MPRISPlayers>(connection);
    }

    void TearDown() override {
        players.reset();
        for (QProcess* process : processes) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        bus.stop();
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }

    /// Starts a fake player owning org.mpris.MediaPlayer2.<name> and waits for its name.
    void startPlayer(const QString& name) {
        auto* process = new QProcess;
        processes << process;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QStringLiteral("/usr/bin/python3"), {playerScript(), bus.address(), name});
        ASSERT_TRUE(process->waitForStarted(5000));
        const QString busName = QStringLiteral("org.mpris.MediaPlayer2.") + name;
        ASSERT_TRUE(runEventsUntil(
            [&] { return connection.interface()->isServiceRegistered(busName).value(); }, 10000))
            << "the fake player did not take its name";
    }

    QDBusMessage control(const QString& name, const QString& method,
                         const QVariantList& arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.mpris.MediaPlayer2.") + name,
            QStringLiteral("/org/mpris/MediaPlayer2"), testInterface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }
    QStringList calls(const QString& name = QStringLiteral("spotify")) {
        const QDBusMessage reply = control(name, QStringLiteral("Calls"));
        return reply.arguments().value(0).toStringList();
    }

    template <typename T> T finish(QCoro::Task<T> task, int limitMs = 5000) {
        auto result = launch(std::move(task));
        EXPECT_TRUE(runEventsUntil([&] { return result->has_value(); }, limitMs));
        return result->value_or(T{});
    }

    /// The log's lines without their time stamps.
    QStringList lines() {
        QStringList out;
        for (const QString& line :
             DiagnosticLog::contents().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            out << line.mid(24);
        }
        return out;
    }

    QTemporaryDir logDir;
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    PrivateBus bus;
    QDBusConnection connection{QString()};
    std::unique_ptr<MPRISPlayers> players;
    QList<QProcess*> processes;
};

} // namespace

TEST_F(MPRISPlayersTest, PlayersThatAreNotRunningAreNeitherToldNorAsked) {
    // A player under a bus name of its own that is not in the table is never addressed.
    startPlayer(QStringLiteral("vlc"));

    EXPECT_FALSE(finish(players->tell(spotify, QStringLiteral("pause"))));
    EXPECT_FALSE(finish(players->tell(music, QStringLiteral("play"))));
    EXPECT_FALSE(finish(players->tell(QStringLiteral("vlc"), QStringLiteral("pause"))));
    EXPECT_EQ(finish(players->playerIsPlaying(spotify)), std::nullopt);
    EXPECT_EQ(finish(players->playerIsPlaying(music)), std::nullopt);
    EXPECT_EQ(finish(players->playerIsPlaying(QStringLiteral("vlc"))), std::nullopt);

    EXPECT_TRUE(calls(QStringLiteral("vlc")).isEmpty());
    EXPECT_EQ(lines(), (QStringList{"[script] com.spotify.client pause: not running",
                                    "[script] com.apple.Music play: not running",
                                    "[script] vlc pause: not running"}));
}

TEST_F(MPRISPlayersTest, CommandsAndStateQueriesReachThePlayer) {
    startPlayer(QStringLiteral("spotify"));
    control(QStringLiteral("spotify"), QStringLiteral("SetStatus"), {QStringLiteral("Playing")});

    EXPECT_EQ(finish(players->playerIsPlaying(spotify)), std::optional<bool>(true));
    EXPECT_TRUE(finish(players->tell(spotify, QStringLiteral("pause"))));
    EXPECT_EQ(finish(players->playerIsPlaying(spotify)), std::optional<bool>(false));
    EXPECT_TRUE(finish(players->tell(spotify, QStringLiteral("play"))));
    EXPECT_FALSE(finish(players->tell(spotify, QStringLiteral("stop"))));

    EXPECT_EQ(calls(), (QStringList{"PlaybackStatus", "Pause", "PlaybackStatus", "Play"}));
    EXPECT_EQ(lines(), (QStringList{"[script] com.spotify.client player state: Playing",
                                    "[script] com.spotify.client pause: ok",
                                    "[script] com.spotify.client player state: Paused",
                                    "[script] com.spotify.client play: ok",
                                    "[script] com.spotify.client stop: failed, not a player "
                                    "command"}));
}

TEST_F(MPRISPlayersTest, StateAnswers) {
    startPlayer(QStringLiteral("spotify"));
    struct Case {
        const char* status;
        std::optional<bool> playing;
    };
    const Case cases[] = {
        {"PLAYING", true}, {"Paused", false}, {"Stopped", false}, {"", std::nullopt}};
    for (const Case& c : cases) {
        control(QStringLiteral("spotify"), QStringLiteral("SetStatus"),
                {QString::fromUtf8(c.status)});
        EXPECT_EQ(finish(players->playerIsPlaying(spotify)), c.playing) << c.status;
    }
    EXPECT_EQ(lines().last(), QStringLiteral("[script] com.spotify.client player state: "));
}

TEST_F(MPRISPlayersTest, ErrorsOfThePlayerFailTheCall) {
    startPlayer(QStringLiteral("spotify"));
    control(
        QStringLiteral("spotify"), QStringLiteral("SetFailure"),
        {QStringLiteral("org.mpris.MediaPlayer2.Error.Refused"), QStringLiteral("Not allowed")});

    EXPECT_FALSE(finish(players->tell(spotify, QStringLiteral("pause"))));
    EXPECT_EQ(finish(players->playerIsPlaying(spotify)), std::nullopt);
    EXPECT_EQ(lines(), (QStringList{"[script] com.spotify.client pause: failed, error "
                                    "org.mpris.MediaPlayer2.Error.Refused: Not allowed",
                                    "[script] com.spotify.client player state: no answer"}));
}

TEST_F(MPRISPlayersTest, LongOrReorderingTextsOfAPlayerAreCutAndEscapedInTheLog) {
    startPlayer(QStringLiteral("spotify"));
    const QString huge = QStringLiteral("\u202Eevil") + QString(100000, u'x');
    control(QStringLiteral("spotify"), QStringLiteral("SetStatus"), {huge});
    EXPECT_EQ(finish(players->playerIsPlaying(spotify)), false);
    control(QStringLiteral("spotify"), QStringLiteral("SetFailure"),
            {QStringLiteral("org.mpris.MediaPlayer2.Error.Refused"), huge});
    EXPECT_FALSE(finish(players->tell(spotify, QStringLiteral("pause"))));

    const QString shown = QStringLiteral("\\u202eevil") +
                          QString(LogFormat::outsideLimit - 5, u'x') + LogFormat::cutMarker;
    EXPECT_EQ(lines(), (QStringList{"[script] com.spotify.client player state: " + shown,
                                    "[script] com.spotify.client pause: failed, error "
                                    "org.mpris.MediaPlayer2.Error.Refused: " +
                                        shown}));
}

// Real time: the bus's own call time-outs cannot run on a virtual clock.
TEST_F(MPRISPlayersTest, ASilentPlayerTimesOutEveryCallThreeSecondsAfterItWasQueued) {
    startPlayer(QStringLiteral("spotify"));
    control(QStringLiteral("spotify"), QStringLiteral("SetHang"), {true});

    QElapsedTimer clock;
    clock.start();
    std::optional<qint64> firstDone;
    std::optional<qint64> secondDone;
    std::optional<qint64> stateDone;
    auto first = launch(players->tell(spotify, QStringLiteral("pause")));
    ASSERT_TRUE(runEventsUntil([&] { return clock.elapsed() >= 500; }));
    // Queued half a second later, behind the call that hangs.
    const qint64 secondQueued = clock.elapsed();
    auto second = launch(players->tell(spotify, QStringLiteral("play")));
    auto state = launch(players->playerIsPlaying(spotify));
    ASSERT_TRUE(runEventsUntil(
        [&] {
            if (first->has_value() && !firstDone) {
                firstDone = clock.elapsed();
            }
            if (second->has_value() && !secondDone) {
                secondDone = clock.elapsed();
            }
            if (state->has_value() && !stateDone) {
                stateDone = clock.elapsed();
            }
            return firstDone && secondDone && stateDone;
        },
        10000));

    EXPECT_FALSE(**first);
    EXPECT_FALSE(**second);
    EXPECT_EQ(**state, std::nullopt);
    // Each within 5 % of three seconds after its own queueing.
    EXPECT_NEAR(double(*firstDone), 3000.0, 150.0);
    EXPECT_NEAR(double(*secondDone - secondQueued), 3000.0, 150.0);
    EXPECT_NEAR(double(*stateDone - secondQueued), 3000.0, 150.0);
    EXPECT_EQ(lines(), (QStringList{"[script] com.spotify.client pause: failed, no answer in 3 s",
                                    "[script] com.spotify.client play: failed, no answer in 3 s",
                                    "[script] com.spotify.client player state: no answer"}));

    // The queue is free again once the player answers.
    control(QStringLiteral("spotify"), QStringLiteral("SetHang"), {false});
    QElapsedTimer again;
    again.start();
    EXPECT_TRUE(finish(players->tell(spotify, QStringLiteral("pause"))));
    EXPECT_LT(again.elapsed(), 1000);
}
