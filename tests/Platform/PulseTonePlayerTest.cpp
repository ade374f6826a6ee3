#include "DBusTestBus.h"

#include "Client/FitToneLoop.h"
#include "Platform/PulseTonePlayer.h"

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const char* const pulseVariables[] = {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_SERVER",
                                      "PULSE_COOKIE", "PULSE_CLIENTCONFIG"};

constexpr int rate = FitToneLoop::sampleRate;

/// A PulseAudio server of the test's own with a null output "ci_sink"; what plays there
/// is read back from its monitor with parec, as 32-bit float stereo frames.
class PulseTonePlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        for (const char* tool : {"pulseaudio", "pactl", "parec"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " (packages pulseaudio, pulseaudio-utils) is not installed";
            }
        }
        ASSERT_TRUE(dir.isValid());
        for (const char* name : pulseVariables) {
            saved.emplace_back(name, qgetenv(name));
        }
        const QString socket = dir.filePath(QStringLiteral("pulse.sock"));
        server = (QStringLiteral("unix:") + socket).toUtf8();
        qputenv("PULSE_RUNTIME_PATH", dir.filePath(QStringLiteral("run")).toUtf8());
        qputenv("PULSE_STATE_PATH", dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("PULSE_SERVER", server);
        qputenv("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", dir.filePath(QStringLiteral("client.conf")).toUtf8());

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
                          socket,
                      QStringLiteral("-L"),
                      QStringLiteral("module-null-sink sink_name=ci_sink "
                                     "sink_properties=device.description=CI-Sink")});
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
        if (recorder.state() != QProcess::NotRunning) {
            recorder.kill();
            recorder.waitForFinished(5000);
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

    void startRecording() {
        recorder.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=ci_sink.monitor"),
                        QStringLiteral("--format=float32le"), QStringLiteral("--rate=44100"),
                        QStringLiteral("--channels=2"), QStringLiteral("--latency-msec=20")});
        ASSERT_TRUE(recorder.waitForStarted(5000));
        // Recording runs once the first (silent) frames come in.
        ASSERT_TRUE(runEventsUntil([&] { return read() > 0; }, 10000));
    }

    /// Takes what parec wrote; returns the number of frames recorded so far.
    std::size_t read() {
        pending += recorder.readAllStandardOutput();
        const qsizetype whole = pending.size() / qsizetype(sizeof(float));
        if (whole == 0) {
            return samples.size() / 2;
        }
        const std::size_t before = samples.size();
        samples.resize(before + std::size_t(whole));
        std::memcpy(samples.data() + before, pending.constData(),
                    std::size_t(whole) * sizeof(float));
        pending.remove(0, whole * qsizetype(sizeof(float)));
        return samples.size() / 2;
    }

    /// The first frame that is not silent, if any.
    std::optional<std::size_t> onset() const {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) > 1e-3f) {
                return i / 2;
            }
        }
        return std::nullopt;
    }

    /// One channel of `count` frames from `first`.
    std::vector<float> channel(int c, std::size_t first, std::size_t count) const {
        std::vector<float> out;
        for (std::size_t i = first; i < first + count; ++i) {
            out.push_back(samples[2 * i + std::size_t(c)]);
        }
        return out;
    }

    QTemporaryDir dir;
    QByteArray server;
    QProcess daemon;
    QProcess recorder;
    QByteArray pending;
    std::vector<float> samples; // interleaved stereo
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(PulseTonePlayerTest, TheLoopIsHeardOnTheChosenOutputUntilItStops) {
    startRecording();
    const auto loop =
        std::make_shared<const std::vector<float>>(FitToneLoop::synthesize(FitToneLoop::Phases{}));
    PulseTonePlayer player(server);
    player.setVolume(1.0f);
    std::optional<QString> failure;
    ASSERT_EQ(player.play({loop, 3, QStringLiteral("ci_sink")},
                          [&](const QString& description) { failure = description; }),
              std::nullopt);

    // Whole loops of the steady sound, after the start has settled.
    const std::size_t settle = rate / 10;
    ASSERT_TRUE(runEventsUntil(
        [&] {
            read();
            const auto first = onset();
            return failure ||
                   (first && samples.size() / 2 >= *first + settle + FitToneLoop::frames);
        },
        15000))
        << "nothing was heard";
    ASSERT_EQ(failure, std::nullopt);
    // What a starved server plays has gaps where the stream ran dry, so the sound's content
    // is checked on the samples written (ToneLoopWriterTest); here, that it arrives whole
    // on both channels of the chosen output, at the volume asked for.
    const std::size_t start = *onset() + settle;
    const std::vector<float> left = channel(0, start, FitToneLoop::frames);
    EXPECT_EQ(left, channel(1, start, FitToneLoop::frames)) << "both channels carry the loop";
    float peak = 0.0f;
    for (const float s : left) {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_NEAR(peak, FitToneLoop::peak, 0.01f);

    // Stopped, the output falls silent although most of the sound was still to come. The
    // recording trails the sound by its own buffers, more so on a busy machine, so the
    // silence is looked for a while after the stop.
    player.stop();
    const std::size_t stoppedAt = read();
    ASSERT_TRUE(runEventsUntil([&] { return read() >= stoppedAt + rate * 3 / 2; }, 10000));
    const std::vector<float> after = channel(0, stoppedAt + rate, rate / 2);
    EXPECT_LT(*std::max_element(after.begin(), after.end()), 1e-3f);
    EXPECT_EQ(failure, std::nullopt) << "a stop is no failure";
}

TEST_F(PulseTonePlayerTest, AnOutputOrServerThatIsNotThereIsReportedOnce) {
    struct Case {
        const char* name;
        QByteArray server;
        QString sink;
    };
    const std::vector<Case> cases{
        {"no such output", server, QStringLiteral("no_such_sink")},
        {"no server", QByteArray("unix:") + dir.filePath(QStringLiteral("absent.sock")).toUtf8(),
         QStringLiteral("ci_sink")},
    };
    const auto loop = std::make_shared<const std::vector<float>>(std::vector<float>(441, 0.1f));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PulseTonePlayer player(c.server);
        std::optional<QString> failure;
        QThread* thread = nullptr;
        const auto immediate = player.play({loop, 1, c.sink}, [&](const QString& description) {
            failure = description;
            thread = QThread::currentThread();
        });
        if (immediate) {
            // A local socket that is not there is refused at once; then nothing follows.
            EXPECT_FALSE(immediate->isEmpty());
            runEventsUntil([] { return false; }, 200);
            EXPECT_EQ(failure, std::nullopt) << "reported once";
            continue;
        }
        ASSERT_TRUE(runEventsUntil([&] { return failure.has_value(); }, 10000));
        EXPECT_FALSE(failure->isEmpty());
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    }
}
