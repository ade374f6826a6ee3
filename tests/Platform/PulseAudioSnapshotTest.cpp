#include "DBusTestBus.h"

#include "Automation/MacPlayback.h"
#include "Platform/PulseAudioSnapshot.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::MacPlayback;
using namespace tavelin::test;

namespace {

const char* const pulseVariables[] = {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_SERVER",
                                      "PULSE_COOKIE", "PULSE_CLIENTCONFIG"};

/// A PulseAudio server of the test's own with a null output called "CI-Sink" (the default)
/// and a null microphone. Its sockets, cookie and state stay in a temporary folder, for
/// this process and its children alike.
class PulseAudioSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        for (const char* tool : {"pulseaudio", "pactl", "pacat", "parec"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " (packages pulseaudio, pulseaudio-utils) is not installed";
            }
        }
        ASSERT_TRUE(dir.isValid());
        for (const char* name : pulseVariables) {
            saved.emplace_back(name, qgetenv(name));
        }
        server = QStringLiteral("unix:") + dir.filePath(QStringLiteral("pulse.sock"));
        qputenv("PULSE_RUNTIME_PATH", dir.filePath(QStringLiteral("run")).toUtf8());
        qputenv("PULSE_STATE_PATH", dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("PULSE_SERVER", server.toUtf8());
        qputenv("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", dir.filePath(QStringLiteral("client.conf")).toUtf8());
        startDaemon();
    }

    void startDaemon() {
        daemon.setProcessChannelMode(QProcess::SeparateChannels);
        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(dir.filePath(QStringLiteral("pulseaudio.log")));
        daemon.start(QStringLiteral("pulseaudio"),
                     {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                      QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("--disallow-exit"), QStringLiteral("--realtime=no"),
                      QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                      QStringLiteral("-L"),
                      QStringLiteral("module-native-protocol-unix auth-anonymous=1 "
                                     "auth-cookie-enabled=0 socket=") +
                          dir.filePath(QStringLiteral("pulse.sock")),
                      QStringLiteral("-L"),
                      QStringLiteral("module-null-sink sink_name=ci_sink "
                                     "sink_properties=device.description=CI-Sink"),
                      QStringLiteral("-L"),
                      QStringLiteral("module-null-source source_name=ci_mic")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(runEventsUntil(
            [] {
                QProcess info;
                info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
                return info.waitForFinished(2000) && info.exitCode() == 0;
            },
            10000))
            << "the private PulseAudio did not answer";
    }

    void TearDown() override {
        for (QProcess* process : clients) {
            process->kill();
            process->waitForFinished(5000);
            delete process;
        }
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
        for (const auto& [name, value] : saved) {
            if (value.isNull()) {
                qunsetenv(name);
            } else {
                qputenv(name, value);
            }
        }
    }

    /// pacat/parec with an application id of the test's choice (none when empty).
    void startClient(const QString& program, const QStringList& arguments,
                     const QString& applicationId) {
        auto* process = new QProcess;
        clients << process;
        QStringList all = arguments;
        if (!applicationId.isEmpty()) {
            all << QStringLiteral("--property=application.id=") + applicationId;
        }
        process->setStandardInputFile(QStringLiteral("/dev/zero"));
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(program, all);
        ASSERT_TRUE(process->waitForStarted(5000));
    }

    /// Reads until the facts hold `count` streams in all (clients connect in the background).
    std::optional<AudioFacts> readWithStreams(PulseAudioSnapshot& reader, size_t count) {
        std::optional<AudioFacts> facts;
        runEventsUntil(
            [&] {
                facts = reader.read();
                return facts && facts->playback.size() + facts->recording.size() >= count;
            },
            10000);
        return facts;
    }

    QTemporaryDir dir;
    QString server;
    QProcess daemon;
    QList<QProcess*> clients;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(PulseAudioSnapshotTest, ReadsTheDefaultOutputAndWhatPlaysAndRecords) {
    startClient(QStringLiteral("pacat"), {QStringLiteral("--playback")},
                QStringLiteral("org.example.Player"));
    startClient(QStringLiteral("pacat"), {QStringLiteral("--playback")}, {});
    startClient(QStringLiteral("parec"), {QStringLiteral("--device=ci_mic")},
                QStringLiteral("org.example.Recorder"));
    // A level meter on the output's monitor.
    startClient(QStringLiteral("parec"), {QStringLiteral("--device=ci_sink.monitor")},
                QStringLiteral("org.example.Meter"));

    PulseAudioSnapshot reader(server.toUtf8());
    const std::optional<AudioFacts> facts = readWithStreams(reader, 4);
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->defaultOutput, std::optional<QString>(QStringLiteral("CI-Sink")));

    const AudioSnapshot snapshot = AudioSnapshot::from(*facts, QStringLiteral("ci-sink"));
    EXPECT_TRUE(snapshot.onEarbuds);
    EXPECT_EQ(snapshot.outputs, (QStringList{"org.example.Player", "pacat"}));
    EXPECT_EQ(snapshot.inputs, QStringList{"org.example.Recorder"});
    EXPECT_EQ(snapshot.music(), (QStringList{"org.example.Player", "pacat"}));

    // The process-wide reader follows the usual server settings, here the private server.
    EXPECT_EQ(realSnapshot(QStringLiteral("CI-Sink")), snapshot);
    EXPECT_EQ(realSnapshot(QStringLiteral("FreeBuds")),
              (AudioSnapshot{QStringLiteral("CI-Sink"), false, {}, {}}));
}

TEST_F(PulseAudioSnapshotTest, AServerThatGoesAwayReadsAsNoOutputAndIsFoundAgain) {
    PulseAudioSnapshot reader(server.toUtf8());
    ASSERT_TRUE(reader.read().has_value());

    daemon.kill();
    daemon.waitForFinished(5000);
    EXPECT_EQ(reader.read(), std::nullopt);
    EXPECT_EQ(AudioSnapshot::from(reader.read().value_or(AudioFacts{}), QStringLiteral("CI-Sink")),
              (AudioSnapshot{QStringLiteral("none"), false, {}, {}}));

    startDaemon();
    EXPECT_TRUE(reader.read().has_value());
}

TEST(PulseAudioSnapshotNoServer, AMissingOrSilentServerGivesNothingWithinTheTimeOut) {
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::ScopedEnv cookie("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());

    PulseAudioSnapshot missing("unix:" + dir.filePath(QStringLiteral("none.sock")).toUtf8());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(missing.read(), std::nullopt);
    EXPECT_LT(clock.elapsed(), 500);

    // A server that takes the connection and never says a word: the system queues the
    // connection although nobody accepts it, and the reader waits for an answer in vain.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(dir.filePath(QStringLiteral("silent.sock"))));
    PulseAudioSnapshot stuck("unix:" + silent.fullServerName().toUtf8(),
                             std::chrono::milliseconds(300));
    clock.restart();
    EXPECT_EQ(stuck.read(), std::nullopt);
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_LT(clock.elapsed(), 1000);
}
