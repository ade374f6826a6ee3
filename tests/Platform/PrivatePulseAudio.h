#pragma once

// A PulseAudio server of the test's own, with null devices, whose socket, cookie and state
// stay in a temporary folder: for this process and its children alike.

#include "DBusTestBus.h"

#include "support/ScopedEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

namespace tavelin::test {

/// Why the sound server's tools are missing, or empty when they are there.
inline QString missingPulseTools() {
    for (const char* tool : {"pulseaudio", "pactl", "pacat", "parec"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            return QString::fromLatin1(tool) +
                   QStringLiteral(" (packages pulseaudio, pulseaudio-utils) is not installed");
        }
    }
    return {};
}

/// The server has an output "CI-Sink" (ci_sink, the default) whose monitor is a source too,
/// a plain null microphone (raw_mic), and two microphones made to look like the computer's
/// own (on the PCI bus) and like earbuds (on Bluetooth, even though they call themselves
/// internal).
class PrivatePulseAudio {
public:
    PrivatePulseAudio() {
        const auto set = [this](const char* name, const QString& value) {
            environment_.push_back(std::make_unique<ScopedEnv>(name, value.toUtf8()));
        };
        server_ = QStringLiteral("unix:") + dir_.filePath(QStringLiteral("pulse.sock"));
        set("PULSE_RUNTIME_PATH", dir_.filePath(QStringLiteral("run")));
        set("PULSE_STATE_PATH", dir_.filePath(QStringLiteral("state")));
        set("PULSE_SERVER", server_);
        set("PULSE_COOKIE", dir_.filePath(QStringLiteral("cookie")));
        set("PULSE_CLIENTCONFIG", dir_.filePath(QStringLiteral("client.conf")));
    }

    ~PrivatePulseAudio() {
        for (const std::unique_ptr<QProcess>& client : clients_) {
            client->kill();
            client->waitForFinished(5000);
        }
        stop();
    }

    QByteArray server() const { return server_.toUtf8(); }
    qint64 processId() const { return daemon_.processId(); }

    /// Starts the server and waits until it answers; empty on success, else what failed.
    QString start() {
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(dir_.filePath(QStringLiteral("pulseaudio.log")),
                                     QIODevice::Append);
        const QString socket = dir_.filePath(QStringLiteral("pulse.sock"));
        daemon_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--system=false"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--disallow-exit"), QStringLiteral("--realtime=no"),
             QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
             QStringLiteral("-L"),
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
        if (!daemon_.waitForStarted(5000)) {
            return QStringLiteral("pulseaudio did not start");
        }
        if (!runEventsUntil([] { return pactl({QStringLiteral("info")}).has_value(); }, 10000)) {
            return QStringLiteral("the private PulseAudio did not answer");
        }
        return {};
    }

    void stop() {
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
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

    /// pacat or parec with an application id of the test's choice (none when empty); it
    /// runs until killed or the test ends.
    QProcess& startClient(const QString& program, const QStringList& arguments,
                          const QString& applicationId) {
        clients_.push_back(std::make_unique<QProcess>());
        QProcess& process = *clients_.back();
        QStringList all = arguments;
        if (!applicationId.isEmpty()) {
            all << QStringLiteral("--property=application.id=") + applicationId;
        }
        process.setStandardInputFile(QStringLiteral("/dev/zero"));
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, all);
        process.waitForStarted(5000);
        return process;
    }

private:
    QTemporaryDir dir_;
    QString server_;
    std::vector<std::unique_ptr<ScopedEnv>> environment_;
    QProcess daemon_;
    std::vector<std::unique_ptr<QProcess>> clients_;
};

} // namespace tavelin::test
