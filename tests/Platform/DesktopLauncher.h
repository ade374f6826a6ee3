#pragma once

// Desktop entries read and started by GLib, as GLib-based desktops do: the reference for
// whether an entry's Exec key means what it was written to mean.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

namespace tavelin::test {

/// Why GLib cannot be driven from here (python3-gi missing), or empty.
inline QString missingDesktopLauncher() {
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("from gi.repository import Gio")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("python3-gi is not installed for /usr/bin/python3");
    }
    return {};
}

/// A program at `path` (folders made as needed) that writes its own path and its
/// arguments, each ended by a NUL, to the file named by $TAVELIN_RECORD and exits.
inline bool writeRecordingProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write("#!/bin/sh\nprintf '%s\\0' \"$0\" \"$@\" > \"$TAVELIN_RECORD.new\" && "
               "mv \"$TAVELIN_RECORD.new\" \"$TAVELIN_RECORD\"\n");
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner);
}

/// Launches the entry at `entryPath` with `uris` through GLib and waits for the recording
/// program to write `record`. What it recorded (its own path, then its arguments), or an
/// error text as the only element, starting with "error: ".
inline QStringList launchAndRecord(const QString& entryPath, const QStringList& uris,
                                   const QString& record) {
    QFile::remove(record);
    QProcess launcher;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TAVELIN_RECORD"), record);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    environment.remove(QStringLiteral("DISPLAY"));
    launcher.setProcessEnvironment(environment);
    launcher.start(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral("-c"),
                    QStringLiteral("import sys\n"
                                   "from gi.repository import Gio\n"
                                   "try:\n"
                                   "    info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])\n"
                                   "except TypeError:\n"
                                   "    sys.exit('GLib does not accept the entry')\n"
                                   "if not info.launch_uris(sys.argv[2:], None):\n"
                                   "    sys.exit('GLib could not launch it')\n"),
                    entryPath} +
            uris);
    if (!launcher.waitForFinished(20000) || launcher.exitStatus() != QProcess::NormalExit ||
        launcher.exitCode() != 0) {
        return {QStringLiteral("error: ") +
                QString::fromLocal8Bit(launcher.readAllStandardError()).trimmed()};
    }
    // The program runs on its own after the launcher is done.
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(record)) {
        if (deadline.hasExpired()) {
            return {QStringLiteral("error: the program did not run")};
        }
        QThread::msleep(10);
    }
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("error: cannot read the record")};
    }
    QString text = QString::fromUtf8(file.readAll());
    text.chop(1); // the last argument's NUL
    return text.split(QChar(0));
}

} // namespace tavelin::test
