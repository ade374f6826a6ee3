#pragma once

// Private D-Bus buses and a BlueZ mock for the platform tests: a dbus-daemon of their own
// (never the machine's buses) and python-dbusmock's bluez5 template on it.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantList>

#include <memory>

namespace tavelin::test {

/// The application object that D-Bus replies, socket notifiers and deferred deletes need.
inline void ensureApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "tavelin-test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication application(argc, argv);
    }
}

/// Runs the event loop until `done` holds, at most `limitMs`; returns whether it holds.
template <typename Predicate> bool runEventsUntil(Predicate done, int limitMs = 5000) {
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

/// Handles what is ready right now (posted events, ready sockets, deferred deletes) without
/// waiting for more, so that a callback that should not come would have come.
inline void settleEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

/// Why the tools for a private BlueZ are missing, or empty when they are all there.
inline QString missingBusTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        return QStringLiteral("dbus-daemon is not installed");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("gdbus")).isEmpty()) {
        return QStringLiteral("gdbus (libglib2.0-bin) is not installed");
    }
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("python3-dbusmock is not installed for /usr/bin/python3");
    }
    return {};
}

/// A dbus-daemon of the test's own, listening in a temporary folder.
class PrivateBus {
public:
    ~PrivateBus() { stop(); }

    /// Starts the daemon; `extraPolicy` is added inside the configuration after the policy
    /// that allows everything. Returns an empty text, or what went wrong.
    QString start(const QString& extraPolicy = {}) {
        if (!dir_.isValid()) {
            return QStringLiteral("no temporary folder");
        }
        const QString config = dir_.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            return QStringLiteral("cannot write the bus configuration");
        }
        file.write(
            QStringLiteral(
                R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
  %2
</busconfig>
)")
                .arg(dir_.path(), extraPolicy)
                .toUtf8());
        file.close();

        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                              QStringLiteral("--print-address=1")});
        daemon_.setProcessChannelMode(QProcess::SeparateChannels);
        daemon_.start();
        if (!daemon_.waitForStarted(5000)) {
            return QStringLiteral("dbus-daemon did not start");
        }
        // The address is printed once the socket listens: the readiness signal.
        const QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine()) {
            if (deadline.hasExpired() || !daemon_.waitForReadyRead(int(deadline.remainingTime()))) {
                return QStringLiteral("dbus-daemon printed no address: ") +
                       QString::fromLocal8Bit(daemon_.readAllStandardError());
            }
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        return {};
    }

    void stop() {
        for (const QString& name : std::as_const(connections_)) {
            QDBusConnection::disconnectFromBus(name);
        }
        connections_.clear();
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }

    QString address() const { return address_; }

    /// A new connection of this process to the bus.
    QDBusConnection connect() {
        const QString name =
            QStringLiteral("tavelin-test-%1-%2").arg(quintptr(this)).arg(connections_.size());
        connections_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};

/// python-dbusmock's BlueZ on a private bus, as its system bus.
class BlueZMock {
public:
    ~BlueZMock() { stop(); }

    QString start(const QString& busAddress) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
        mock_.setProcessEnvironment(environment);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.setStandardOutputFile(QProcess::nullDevice());
        mock_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                     QStringLiteral("--template"), QStringLiteral("bluez5")});
        if (!mock_.waitForStarted(5000)) {
            return QStringLiteral("the BlueZ mock did not start");
        }
        QProcess wait;
        wait.setProcessEnvironment(environment);
        wait.start(QStringLiteral("gdbus"),
                   {QStringLiteral("wait"), QStringLiteral("--system"), QStringLiteral("--timeout"),
                    QStringLiteral("10"), QStringLiteral("org.bluez")});
        if (!wait.waitForFinished(15000) || wait.exitCode() != 0) {
            return QStringLiteral("the BlueZ mock did not take its name");
        }
        return {};
    }

    /// The mock's process, for a test that pauses it.
    qint64 processId() const { return mock_.processId(); }

    void stop() {
        if (mock_.state() != QProcess::NotRunning) {
            mock_.kill();
            mock_.waitForFinished(5000);
        }
    }

private:
    QProcess mock_;
};

/// One call to the mock, waiting for its answer.
inline QDBusMessage callBlueZ(const QDBusConnection& bus, const QString& path,
                              const QString& interface, const QString& method,
                              const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), path, interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 10000);
}

} // namespace tavelin::test
