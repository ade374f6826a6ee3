#include "Platform/BlueZModel.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QTimer>

namespace tavelin {

namespace {

const QString bluezService = QStringLiteral("org.bluez");
const QString adapterInterface = QStringLiteral("org.bluez.Adapter1");
const QString deviceInterface = QStringLiteral("org.bluez.Device1");
const QString objectManagerInterface = QStringLiteral("org.freedesktop.DBus.ObjectManager");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// A connect can take as long as the radio needs to page the device.
constexpr int connectTimeoutMs = 30000;

/// Runs `answered` with the reply once the call is answered, later on this thread; never
/// waits. `context` ends the wait when it goes.
void whenAnswered(const QDBusPendingCall& pending, QObject* context,
                  std::function<void(const QDBusMessage&)> answered) {
    if (pending.isFinished()) {
        // Answered already (refused without leaving this process when there is no bus): a
        // watcher made now would never report it.
        QTimer::singleShot(
            0, context, [pending, answered = std::move(answered)] { answered(pending.reply()); });
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [answered = std::move(answered)](QDBusPendingCallWatcher* finished) {
                         finished->deleteLater();
                         answered(finished->reply());
                     });
}

std::optional<QString> text(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<QString>()) {
        return std::nullopt;
    }
    return value.toString();
}

bool flag(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
}

/// Writes the properties the model keeps; an invalid value (an invalidated property) clears.
void apply(BlueZModel::Adapter& adapter, const QString& key, const QVariant& value) {
    if (key == QLatin1String("Address")) {
        adapter.address = text(value);
    } else if (key == QLatin1String("Powered")) {
        adapter.powered = flag(value);
    }
}

void apply(BlueZModel::Device& device, const QString& key, const QVariant& value) {
    if (key == QLatin1String("Address")) {
        device.address = text(value);
    } else if (key == QLatin1String("Name")) {
        device.name = text(value);
    } else if (key == QLatin1String("Alias")) {
        device.alias = text(value);
    } else if (key == QLatin1String("Paired")) {
        device.paired = flag(value);
    } else if (key == QLatin1String("Connected")) {
        device.connected = flag(value);
    }
}

template <typename Object>
void applyAll(Object& object, const QVariantMap& changed, const QStringList& invalidated = {}) {
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        apply(object, it.key(), it.value());
    }
    for (const QString& key : invalidated) {
        apply(object, key, QVariant());
    }
}

/// One object's interfaces and their properties (a{sa{sv}}), read from an argument that is
/// positioned on them.
std::map<QString, QVariantMap> interfaces(const QDBusArgument& argument) {
    std::map<QString, QVariantMap> out;
    argument.beginMap();
    while (!argument.atEnd()) {
        QString interface;
        QVariantMap properties;
        argument.beginMapEntry();
        argument >> interface >> properties;
        argument.endMapEntry();
        out.emplace(interface, properties);
    }
    argument.endMap();
    return out;
}

bool isDenied(const QDBusMessage& reply) {
    return reply.errorName() == QDBusError::errorString(QDBusError::AccessDenied);
}

/// Whether an error means that nobody owns BlueZ's name (as opposed to a daemon that is
/// there but did not answer in time).
bool isAbsent(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
           name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
           name == QDBusError::errorString(QDBusError::Disconnected) ||
           name == QDBusError::errorString(QDBusError::NoServer);
}

} // namespace

BlueZModel::BlueZModel(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {}

BlueZModel::~BlueZModel() = default;

void BlueZModel::start() {
    if (watcher_ != nullptr) {
        return;
    }
    if (!connection_.isConnected()) {
        setState(State::unavailable);
        return;
    }
    watcher_ = new QDBusServiceWatcher(bluezService, connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // What the old daemon said is gone with it; a new one is read from scratch.
                becomeUnavailable();
                if (!newOwner.isEmpty()) {
                    setState(State::reading);
                    read();
                }
            });
    // The signals are matched without a sender: naming "org.bluez" would make Qt look its
    // owner up with a call that waits. fromBlueZ() checks the sender against the owner that
    // answered our read instead; the argument match keeps other daemons' property changes
    // off this connection.
    connection_.connect(QString(), QString(), objectManagerInterface,
                        QStringLiteral("InterfacesAdded"), this,
                        SLOT(onInterfacesAdded(QDBusMessage)));
    connection_.connect(QString(), QString(), objectManagerInterface,
                        QStringLiteral("InterfacesRemoved"), this,
                        SLOT(onInterfacesRemoved(QDBusMessage)));
    for (const QString& interface : {adapterInterface, deviceInterface}) {
        connection_.connect(QString(), QString(), propertiesInterface,
                            QStringLiteral("PropertiesChanged"), QStringList{interface}, QString(),
                            this, SLOT(onPropertiesChanged(QDBusMessage)));
    }
    read();
}

const BlueZModel::Adapter* BlueZModel::defaultAdapter() const {
    for (const auto& [path, adapter] : adapters_) {
        if (path.endsWith(QStringLiteral("/hci0"))) {
            return &adapter;
        }
    }
    return adapters_.empty() ? nullptr : &adapters_.begin()->second;
}

const BlueZModel::Device* BlueZModel::device(const QString& path) const {
    const auto it = devices_.find(path);
    return it == devices_.end() ? nullptr : &it->second;
}

void BlueZModel::read() {
    const quint64 generation = ++readGeneration_;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(bluezService, QStringLiteral("/"), objectManagerInterface,
                                       QStringLiteral("GetManagedObjects"));
    whenAnswered(connection_.asyncCall(call), this, [this, generation](const QDBusMessage& reply) {
        if (generation != readGeneration_) {
            return;
        }
        if (reply.type() == QDBusMessage::ReplyMessage) {
            applyObjects(reply);
        } else if (isDenied(reply)) {
            adapters_.clear();
            devices_.clear();
            setState(State::denied);
        } else if (isAbsent(reply)) {
            becomeUnavailable();
        } else {
            // BlueZ is there but did not answer within the call's time-out: ask again (the
            // time-out itself paces the questions); what is known stays meanwhile.
            read();
        }
    });
}

void BlueZModel::applyObjects(const QDBusMessage& reply) {
    if (reply.signature() != QStringLiteral("a{oa{sa{sv}}}") || reply.arguments().size() != 1) {
        return;
    }
    adapters_.clear();
    devices_.clear();
    owner_ = reply.service();
    const QDBusArgument tree = reply.arguments().constFirst().value<QDBusArgument>();
    tree.beginMap();
    while (!tree.atEnd()) {
        QDBusObjectPath path;
        tree.beginMapEntry();
        tree >> path;
        for (const auto& [interface, properties] : interfaces(tree)) {
            addInterface(path.path(), interface, properties);
        }
        tree.endMapEntry();
    }
    tree.endMap();
    state_ = State::available;
    Q_EMIT changed();
}

void BlueZModel::addInterface(const QString& path, const QString& interface,
                              const QVariantMap& properties) {
    if (interface == adapterInterface) {
        Adapter& adapter = adapters_[path];
        adapter.path = path;
        applyAll(adapter, properties);
    } else if (interface == deviceInterface) {
        Device& device = devices_[path];
        device.path = path;
        applyAll(device, properties);
    }
}

void BlueZModel::becomeUnavailable() {
    owner_.clear();
    const bool had = !adapters_.empty() || !devices_.empty();
    adapters_.clear();
    devices_.clear();
    if (state_ != State::unavailable) {
        state_ = State::unavailable;
        Q_EMIT changed();
    } else if (had) {
        Q_EMIT changed();
    }
}

void BlueZModel::setState(State state) {
    if (state_ != state) {
        state_ = state;
        Q_EMIT changed();
    }
}

bool BlueZModel::fromBlueZ(const QDBusMessage& message) const {
    return state_ == State::available && !owner_.isEmpty() && message.service() == owner_;
}

void BlueZModel::onInterfacesAdded(const QDBusMessage& message) {
    if (!fromBlueZ(message) || message.signature() != QStringLiteral("oa{sa{sv}}")) {
        return;
    }
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QDBusArgument added = message.arguments().at(1).value<QDBusArgument>();
    for (const auto& [interface, properties] : interfaces(added)) {
        addInterface(path, interface, properties);
    }
    Q_EMIT changed();
}

void BlueZModel::onInterfacesRemoved(const QDBusMessage& message) {
    if (!fromBlueZ(message) || message.signature() != QStringLiteral("oas")) {
        return;
    }
    const QString path = message.arguments().at(0).value<QDBusObjectPath>().path();
    const QStringList removed = message.arguments().at(1).toStringList();
    if (removed.contains(adapterInterface)) {
        adapters_.erase(path);
    }
    if (removed.contains(deviceInterface)) {
        devices_.erase(path);
    }
    Q_EMIT changed();
}

void BlueZModel::onPropertiesChanged(const QDBusMessage& message) {
    if (!fromBlueZ(message) || message.signature() != QStringLiteral("sa{sv}as")) {
        return;
    }
    const QString interface = message.arguments().at(0).toString();
    QVariantMap changedProperties;
    message.arguments().at(1).value<QDBusArgument>() >> changedProperties;
    const QStringList invalidated = message.arguments().at(2).toStringList();
    // Only objects the model already holds change: an object appears through its
    // InterfacesAdded, never through a property.
    if (interface == adapterInterface) {
        if (const auto it = adapters_.find(message.path()); it != adapters_.end()) {
            applyAll(it->second, changedProperties, invalidated);
            Q_EMIT changed();
        }
    } else if (interface == deviceInterface) {
        if (const auto it = devices_.find(message.path()); it != devices_.end()) {
            applyAll(it->second, changedProperties, invalidated);
            Q_EMIT changed();
        }
    }
}

void BlueZModel::connectDevice(const QString& devicePath,
                               std::function<void(std::optional<Refusal> refusal)> done) {
    const QDBusMessage call = QDBusMessage::createMethodCall(
        bluezService, devicePath, deviceInterface, QStringLiteral("Connect"));
    whenAnswered(connection_.asyncCall(call, connectTimeoutMs), this,
                 [done = std::move(done)](const QDBusMessage& reply) {
                     if (!done) {
                         return;
                     }
                     if (reply.type() == QDBusMessage::ErrorMessage) {
                         done(Refusal{reply.errorName(), reply.errorMessage()});
                     } else {
                         done(std::nullopt);
                     }
                 });
}

} // namespace tavelin
