#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>

class QDBusServiceWatcher;

namespace tavelin {

/// BlueZ (the Linux Bluetooth daemon) as this program last saw it: its adapters and devices,
/// kept current from the daemon's own signals, so that every read is answered from memory at
/// once and nothing waits for the daemon.
///
/// The model reads all objects once with an asynchronous `GetManagedObjects` when it starts
/// and whenever BlueZ (re)appears on the bus; after that `InterfacesAdded`,
/// `InterfacesRemoved` and `PropertiesChanged` keep it current. A daemon that answers slowly
/// keeps the last known state; only BlueZ leaving the bus empties it. Object paths are only
/// ever taken from BlueZ's own messages, never built from addresses.
class BlueZModel : public QObject {
    Q_OBJECT

public:
    struct Adapter {
        QString path;
        std::optional<QString> address;
        bool powered = false;
    };

    struct Device {
        QString path;
        std::optional<QString> address;
        std::optional<QString> name;
        std::optional<QString> alias;
        bool paired = false;
        bool connected = false;
    };

    enum class State {
        /// The first read has not been answered yet.
        reading,
        /// The objects below are BlueZ's.
        available,
        /// No system bus, or no BlueZ on it.
        unavailable,
        /// The bus's policy refused our read.
        denied,
    };

    explicit BlueZModel(QDBusConnection connection, QObject* parent = nullptr);
    ~BlueZModel() override;

    /// Subscribes and starts the first read; returns at once.
    void start();

    State state() const { return state_; }
    /// In object-path order.
    const std::map<QString, Adapter>& adapters() const { return adapters_; }
    const std::map<QString, Device>& devices() const { return devices_; }
    /// The adapter the program uses: hci0 when there is one, else the first.
    const Adapter* defaultAdapter() const;
    const Device* device(const QString& path) const;

    /// Why BlueZ (or the bus) refused a call: the D-Bus error's name and its message.
    struct Refusal {
        QString name;
        QString message;
    };

    /// Starts connecting the device and returns at once. `done` (may be empty) runs later on
    /// this thread with nothing on success, else the refusal.
    void connectDevice(const QString& devicePath,
                       std::function<void(std::optional<Refusal> refusal)> done);

Q_SIGNALS:
    /// Any change of the state, an adapter or a device.
    void changed();

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage& message);
    void onInterfacesRemoved(const QDBusMessage& message);
    void onPropertiesChanged(const QDBusMessage& message);

private:
    void read();
    void applyObjects(const QDBusMessage& reply);
    void addInterface(const QString& path, const QString& interface, const QVariantMap& properties);
    void becomeUnavailable();
    void setState(State state);
    /// Whether a signal comes from the BlueZ this model has read.
    bool fromBlueZ(const QDBusMessage& message) const;

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_ = nullptr;
    State state_ = State::reading;
    /// The unique bus name of the BlueZ whose objects the model holds; signals from any
    /// other sender are not BlueZ's.
    QString owner_;
    /// Only the newest read counts: an older answer would put back objects already gone.
    quint64 readGeneration_ = 0;
    std::map<QString, Adapter> adapters_;
    std::map<QString, Device> devices_;
};

} // namespace tavelin
