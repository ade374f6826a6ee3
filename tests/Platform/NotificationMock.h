#pragma once

// python-dbusmock's notification daemon on a private session bus, and the Notify calls it
// has seen.

#include "DBusTestBus.h"

#include <QDBusArgument>
#include <QDBusVariant>

namespace tavelin::test {

/// One Notify call as the daemon received it.
struct NotifyCall {
    QString appName;
    uint replacesId = 0;
    QString icon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

class NotificationMock {
public:
    ~NotificationMock() { stop(); }

    /// Starts the daemon on the bus at `busAddress`; empty on success, else what went wrong.
    QString start(const QString& busAddress) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        mock_.setProcessEnvironment(environment);
        mock_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock_.setStandardOutputFile(QProcess::nullDevice());
        mock_.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                     QStringLiteral("notification_daemon")});
        if (!mock_.waitForStarted(5000)) {
            return QStringLiteral("the notification daemon mock did not start");
        }
        QProcess wait;
        wait.setProcessEnvironment(environment);
        wait.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"),
                                             QStringLiteral("--timeout"), QStringLiteral("10"),
                                             QStringLiteral("org.freedesktop.Notifications")});
        if (!wait.waitForFinished(15000) || wait.exitCode() != 0) {
            return QStringLiteral("the notification daemon mock did not take its name");
        }
        return {};
    }

    void stop() {
        if (mock_.state() != QProcess::NotRunning) {
            mock_.kill();
            mock_.waitForFinished(5000);
        }
    }

    /// The Notify calls so far, oldest first; nothing when the mock cannot be asked.
    static std::optional<QList<NotifyCall>> calls(const QDBusConnection& bus) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
        call.setArguments({QStringLiteral("Notify")});
        const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return std::nullopt;
        }
        QList<NotifyCall> result;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            list.beginStructure();
            quint64 timestamp = 0;
            QVariantList arguments;
            list >> timestamp >> arguments;
            list.endStructure();
            for (QVariant& argument : arguments) {
                if (argument.canConvert<QDBusVariant>()) {
                    argument = argument.value<QDBusVariant>().variant();
                }
            }
            if (arguments.size() != 8) {
                return std::nullopt;
            }
            NotifyCall notify;
            notify.appName = arguments[0].toString();
            notify.replacesId = arguments[1].toUInt();
            notify.icon = arguments[2].toString();
            notify.summary = arguments[3].toString();
            notify.body = arguments[4].toString();
            notify.actions = arguments[5].toStringList();
            notify.hints = hintsOf(arguments[6]);
            notify.timeout = arguments[7].toInt();
            result << notify;
        }
        list.endArray();
        return result;
    }

private:
    static QVariantMap hintsOf(const QVariant& value) {
        QVariantMap hints;
        if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            argument >> hints;
        } else {
            hints = value.toMap();
        }
        for (QVariant& hint : hints) {
            if (hint.canConvert<QDBusVariant>()) {
                hint = hint.value<QDBusVariant>().variant();
            }
        }
        return hints;
    }

    QProcess mock_;
};

} // namespace tavelin::test
