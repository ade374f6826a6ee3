#include "Platform/BlueZBus.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>

namespace tavelin {

namespace {

const QString service = QStringLiteral("org.bluez");
const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A connect can take as long as the radio needs to page the device.
constexpr int connectTimeoutMs = 30000;

std::optional<QString> text(const QVariantMap& properties, const QString& key) {
    const QVariant value = properties.value(key);
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

bool flag(const QVariantMap& properties, const QString& key) {
    const QVariant value = properties.value(key);
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

BlueZBus::Snapshot::State failureState(const QDBusMessage& reply) {
    return reply.errorName() == QDBusError::errorString(QDBusError::AccessDenied)
               ? BlueZBus::Snapshot::State::denied
               : BlueZBus::Snapshot::State::unavailable;
}

} // namespace

const BlueZBus::Adapter* BlueZBus::Snapshot::defaultAdapter() const {
    for (const Adapter& adapter : adapters) {
        if (adapter.path.endsWith(QStringLiteral("/hci0"))) {
            return &adapter;
        }
    }
    return adapters.empty() ? nullptr : &adapters.front();
}

BlueZBus::BlueZBus(QDBusConnection connection, int timeoutMs)
    : connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

BlueZBus::Snapshot BlueZBus::snapshot() const {
    Snapshot out;
    if (!connection_.isConnected()) {
        return out;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.ObjectManager"),
        QStringLiteral("GetManagedObjects"));
    const QDBusMessage reply = connection_.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        out.state = failureState(reply);
        return out;
    }
    if (reply.signature() != QStringLiteral("a{oa{sa{sv}}}") || reply.arguments().size() != 1) {
        return out;
    }

    const QDBusArgument tree = reply.arguments().constFirst().value<QDBusArgument>();
    tree.beginMap();
    while (!tree.atEnd()) {
        QDBusObjectPath path;
        tree.beginMapEntry();
        tree >> path;
        tree.beginMap();
        while (!tree.atEnd()) {
            QString interface;
            QVariantMap properties;
            tree.beginMapEntry();
            tree >> interface >> properties;
            tree.endMapEntry();
            if (interface == adapterInterface) {
                out.adapters.push_back(Adapter{path.path(),
                                               text(properties, QStringLiteral("Address")),
                                               flag(properties, QStringLiteral("Powered"))});
            } else if (interface == deviceInterface) {
                out.devices.push_back(Device{path.path(),
                                             text(properties, QStringLiteral("Address")),
                                             text(properties, QStringLiteral("Name")),
                                             text(properties, QStringLiteral("Alias")),
                                             flag(properties, QStringLiteral("Paired")),
                                             flag(properties, QStringLiteral("Connected"))});
            }
        }
        tree.endMap();
        tree.endMapEntry();
    }
    tree.endMap();
    // The daemon's own order changes from run to run; the path order does not.
    const auto byPath = [](const auto& a, const auto& b) { return a.path < b.path; };
    std::sort(out.adapters.begin(), out.adapters.end(), byPath);
    std::sort(out.devices.begin(), out.devices.end(), byPath);
    out.state = Snapshot::State::read;
    return out;
}

bool BlueZBus::isConnected(const QString& devicePath) const {
    if (!connection_.isConnected()) {
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, devicePath, propertiesInterface,
                                                       QStringLiteral("Get"));
    call << deviceInterface << QStringLiteral("Connected");
    const QDBusMessage reply = connection_.call(call, QDBus::Block, timeoutMs_);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) {
        return false;
    }
    const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

void BlueZBus::connectDevice(const QString& devicePath,
                             std::function<void(std::optional<QString> error)> done) const {
    const QDBusMessage call = QDBusMessage::createMethodCall(service, devicePath, deviceInterface,
                                                             QStringLiteral("Connect"));
    const QDBusPendingCall pending = connection_.asyncCall(call, connectTimeoutMs);
    if (pending.isFinished()) {
        // Answered already (refused without leaving this process when there is no bus): a
        // watcher made now would never report it.
        std::optional<QString> error;
        if (pending.isError()) {
            error = pending.error().name();
        }
        QTimer::singleShot(0, [done = std::move(done), error] {
            if (done) {
                done(error);
            }
        });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         if (!done) {
                             return;
                         }
                         const QDBusPendingReply<> reply = *finished;
                         if (reply.isError()) {
                             done(reply.error().name());
                         } else {
                             done(std::nullopt);
                         }
                     });
}

} // namespace tavelin
