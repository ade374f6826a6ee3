#pragma once

// An X server of the test's own (Xvfb), and xdotool to type on it.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace tavelin::test {

/// Why the tools for typing on a virtual display are missing, or empty when they are there.
inline QString missingDisplayTools() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        return QStringLiteral("Xvfb (package xvfb) is not installed");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        return QStringLiteral("xdotool is not installed");
    }
    return {};
}

/// Xvfb on a display number it picks itself; -displayfd prints the number once the server
/// accepts connections.
class VirtualDisplay {
public:
    ~VirtualDisplay() {
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }

    /// Empty on success, else what went wrong. Extra arguments go to Xvfb (such as
    /// "-extension XTEST" to leave an extension out); `display` asks for that display name
    /// (a server that went away comes back) instead of a free one.
    QString start(const QStringList& extraArguments = {}, const QByteArray& display = {}) {
        server_.setStandardErrorFile(QProcess::nullDevice());
        const QStringList name =
            display.isEmpty() ? QStringList{} : QStringList{QString::fromLatin1(display)};
        server_.start(QStringLiteral("Xvfb"),
                      name +
                          QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                                      QStringLiteral("-screen"), QStringLiteral("0"),
                                      QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                                      QStringLiteral("tcp"), QStringLiteral("-noreset")} +
                          extraArguments);
        if (!server_.waitForStarted(5000)) {
            return QStringLiteral("Xvfb did not start");
        }
        const QDeadlineTimer deadline(10000);
        while (!server_.canReadLine()) {
            if (deadline.hasExpired() || !server_.waitForReadyRead(int(deadline.remainingTime()))) {
                return QStringLiteral("Xvfb printed no display number");
            }
        }
        name_ = ":" + server_.readLine().trimmed();
        return {};
    }

    QByteArray name() const { return name_; }

    /// Runs xdotool with `arguments` on this display; whether it succeeded.
    bool xdotool(const QStringList& arguments) const {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(name_));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit &&
               tool.exitCode() == 0;
    }

private:
    QProcess server_;
    QByteArray name_;
};

} // namespace tavelin::test
