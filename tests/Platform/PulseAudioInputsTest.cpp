#include "DBusTestBus.h"

#include "Automation/InputControl.h"
#include "Platform/PulseAudioInputs.h"

#include <QElapsedTimer>

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const char* const pulseVariables[] = {"PULSE_RUNTIME_PATH", "PULSE_STATE_PATH", "PULSE_SERVER",
                                      "PULSE_COOKIE", "PULSE_CLIENTCONFIG"};

/// A PulseAudio server of the test's own with an output (whose monitor is a source too), a
/// plain null microphone, and two microphones made to look like a computer's own (on the PCI
/// bus) and like earbuds (on Bluetooth, even though they call themselves internal).
class PulseAudioInputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        for (const char* tool : {"pulseaudio", "pactl"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                GTEST_SKIP() << tool << " (packages pulseaudio, pulseaudio-utils) is not installed";
            }
        }
        ASSERT_TRUE(dir.isValid());
        for (const char* name : pulseVariables) {
            saved.emplace_back(name, qgetenv(name));
        }
        const QString socket = dir.filePath(QStringLiteral("pulse.sock"));
        server = QStringLiteral("unix:") + socket;
        qputenv("PULSE_RUNTIME_PATH", dir.filePath(QStringLiteral("run")).toUtf8());
        qputenv("PULSE_STATE_PATH", dir.filePath(QStringLiteral("state")).toUtf8());
        qputenv("PULSE_SERVER", server.toUtf8());
        qputenv("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());
        qputenv("PULSE_CLIENTCONFIG", dir.filePath(QStringLiteral("client.conf")).toUtf8());

        daemon.setStandardOutputFile(QProcess::nullDevice());
        daemon.setStandardErrorFile(dir.filePath(QStringLiteral("pulseaudio.log")));
        daemon.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 auth-cookie-enabled=0 "
                            "socket=") +
                 socket,
             QStringLiteral("-L"),
             QStringLiteral("module-null-sink sink_name=ci_sink "
                            "sink_properties=device.description=CI-Sink"),
             QStringLiteral("-L"), QStringLiteral("module-null-source source_name=raw_mic"),
             QStringLiteral("-L"),
             QStringLiteral("module-remap-source source_name=builtin_mic master=raw_mic "
                            "source_properties='device.description=\"Built-in Microphone\" "
                            "device.bus=pci'"),
             QStringLiteral("-L"),
             QStringLiteral("module-remap-source source_name=buds_mic master=raw_mic "
                            "source_properties='device.description=\"HUAWEI FreeBuds Pro 3\" "
                            "device.bus=bluetooth device.form_factor=internal'")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(
            runEventsUntil([] { return pactl({QStringLiteral("info")}).has_value(); }, 10000))
            << "the private PulseAudio did not answer";
    }

    void TearDown() override {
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

    /// pactl's output, or nothing when it failed.
    static std::optional<QString> pactl(const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("pactl"), arguments);
        if (!process.waitForFinished(5000) || process.exitCode() != 0) {
            return std::nullopt;
        }
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    static std::optional<AudioInputDevice> named(const std::vector<AudioInputDevice>& devices,
                                                 const QString& name) {
        for (const AudioInputDevice& device : devices) {
            if (device.name == name) {
                return device;
            }
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    QString server;
    QProcess daemon;
    std::vector<std::pair<const char*, QByteArray>> saved;
};

} // namespace

TEST_F(PulseAudioInputsTest, ListsTheMicrophonesWithoutMonitorsAndTellsTheBuiltInOne) {
    PulseAudioInputs inputs(server.toUtf8());
    const std::vector<AudioInputDevice> all = inputs.allInputs();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, QStringLiteral("Null Input"));
    EXPECT_EQ(all[1].name, QStringLiteral("Built-in Microphone"));
    EXPECT_EQ(all[2].name, QStringLiteral("HUAWEI FreeBuds Pro 3"));
    EXPECT_FALSE(all[0].isBuiltIn);
    EXPECT_TRUE(all[1].isBuiltIn);
    EXPECT_FALSE(all[2].isBuiltIn);
    EXPECT_LT(all[0].id, all[1].id);
    EXPECT_LT(all[1].id, all[2].id);
}

TEST_F(PulseAudioInputsTest, ReadsAndSetsTheDefaultInput) {
    PulseAudioInputs inputs(server.toUtf8());
    ASSERT_TRUE(pactl({QStringLiteral("set-default-source"), QStringLiteral("buds_mic")}));
    const std::vector<AudioInputDevice> all = inputs.allInputs();
    const auto buds = named(all, QStringLiteral("HUAWEI FreeBuds Pro 3"));
    const auto builtIn = named(all, QStringLiteral("Built-in Microphone"));
    ASSERT_TRUE(buds && builtIn);
    EXPECT_EQ(inputs.defaultInput(), buds);

    EXPECT_TRUE(inputs.setDefaultInput(*builtIn));
    EXPECT_EQ(inputs.defaultInput(), builtIn);
    EXPECT_EQ(pactl({QStringLiteral("get-default-source")}), QStringLiteral("builtin_mic"));
    // The program's instance follows the usual server settings, here the private server.
    EXPECT_EQ(InputControl::real().defaultInput(), builtIn);

    // A device that went away cannot become the default.
    AudioInputDevice gone = *buds;
    gone.id = 9999;
    EXPECT_FALSE(inputs.setDefaultInput(gone));
    EXPECT_EQ(inputs.defaultInput(), builtIn);

    // An output's monitor as the default input is no microphone.
    ASSERT_TRUE(pactl({QStringLiteral("set-default-source"), QStringLiteral("ci_sink.monitor")}));
    EXPECT_EQ(inputs.defaultInput(), std::nullopt);
}

TEST(PulseAudioInputsNoServer, NoServerMeansNoDevicesAndNoSwitch) {
    ensureApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::ScopedEnv cookie("PULSE_COOKIE", dir.filePath(QStringLiteral("cookie")).toUtf8());
    PulseAudioInputs inputs("unix:" + dir.filePath(QStringLiteral("none.sock")).toUtf8());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(inputs.defaultInput(), std::nullopt);
    EXPECT_TRUE(inputs.allInputs().empty());
    EXPECT_FALSE(inputs.setDefaultInput(AudioInputDevice{1, QStringLiteral("Mic"), true}));
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(PulseAudioInputsBus, BuiltInMeansOnTheComputersOwnBusAndNeverBluetoothOrUSB) {
    struct Case {
        const char* bus;
        const char* formFactor;
        bool builtIn;
    };
    const Case cases[] = {
        {"pci", "", true},          {"platform", "", true},
        {"", "internal", true},     {"pci", "headset", true},
        {"usb", "internal", false}, {"bluetooth", "internal", false},
        {"bluetooth", "", false},   {"", "", false},
        {"", "webcam", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PulseAudioInputs::isBuiltIn(c.bus, c.formFactor), c.builtIn)
            << c.bus << " " << c.formFactor;
    }
}
