#include "Platform/BlueZEnvironment.h"

#include "Link/BluetoothDirectory.h"
#include "Link/RFCOMMTransport.h"
#include "Platform/BlueZBus.h"
#include "Platform/LinuxRFCOMMPlatform.h"

#include <QBluetoothAddress>
#include <QLoggingCategory>

namespace tavelin {

namespace {

Q_LOGGING_CATEGORY(bluezLog, "client")

BluetoothDirectory::PlatformDevice platformDevice(const BlueZBus::Device& device) {
    // BlueZ always gives an alias (the name, else the address): the counterpart of the
    // name-or-address the directory expects.
    return {device.address, device.name, device.alias, device.connected};
}

std::vector<PairedDevice> pairedDevices(const BlueZBus& bus) {
    std::vector<BluetoothDirectory::PlatformDevice> paired;
    for (const BlueZBus::Device& device : bus.snapshot().devices) {
        if (device.paired) {
            paired.push_back(platformDevice(device));
        }
    }
    return BluetoothDirectory::pairedDevices(paired);
}

std::optional<BluetoothLink> link(const BlueZBus& bus, const QString& address) {
    const BlueZBus::Snapshot snapshot = bus.snapshot();
    std::vector<BluetoothDirectory::PlatformDevice> known;
    known.reserve(snapshot.devices.size());
    for (const BlueZBus::Device& device : snapshot.devices) {
        known.push_back(platformDevice(device));
    }
    const auto index = BluetoothDirectory::device(address, known);
    if (!index) {
        return std::nullopt;
    }
    const BlueZBus::Device& device = snapshot.devices[*index];
    const QString path = device.path;
    const QBluetoothAddress bluetoothAddress(
        BluetoothDirectory::normalizedAddress(device.address.value_or(QString())));

    BluetoothLink out;
    out.name = device.alias ? device.alias : device.name ? device.name : device.address;
    out.isConnected = [bus, path] { return bus.isConnected(path); };
    out.makeTransport = [bluetoothAddress]() -> std::shared_ptr<ControlTransport> {
        return std::make_shared<RFCOMMTransport>(
            std::make_unique<LinuxRFCOMMPlatform>(bluetoothAddress));
    };
    out.connect = [bus, path] {
        bus.connectDevice(path, [path](std::optional<QString> error) {
            if (error) {
                qCDebug(bluezLog) << "connect" << path << "failed:" << *error;
            }
        });
    };
    out.connectReporting = [bus, path](std::function<void(std::optional<QString>)> done) {
        bus.connectDevice(path, [path, done = std::move(done)](std::optional<QString> error) {
            if (error) {
                qCDebug(bluezLog) << "connect" << path << "failed:" << *error;
            }
            done(error);
        });
    };
    return out;
}

} // namespace

BluetoothEnvironment BlueZEnvironment::real() {
    return make(QDBusConnection::systemBus());
}

BluetoothEnvironment BlueZEnvironment::make(const QDBusConnection& connection) {
    const BlueZBus bus(connection);
    BluetoothEnvironment environment;
    environment.pairedDevices = [bus] { return pairedDevices(bus); };
    environment.link = [bus](const QString& address) { return link(bus, address); };
    environment.access = [connection] { return access(connection); };
    environment.hostAddress = [connection] { return hostControllerAddress(connection); };
    return environment;
}

BluetoothAccess BlueZEnvironment::access(const QDBusConnection& connection) {
    const BlueZBus::Snapshot snapshot = BlueZBus(connection).snapshot();
    switch (snapshot.state) {
    case BlueZBus::Snapshot::State::read: {
        const BlueZBus::Adapter* adapter = snapshot.defaultAdapter();
        return {BluetoothAuthorization::allowed, adapter != nullptr && adapter->powered};
    }
    case BlueZBus::Snapshot::State::denied:
        return {BluetoothAuthorization::denied, false};
    case BlueZBus::Snapshot::State::unavailable:
        break;
    }
    return {BluetoothAuthorization::notDetermined, false};
}

std::optional<QString> BlueZEnvironment::hostControllerAddress(const QDBusConnection& connection) {
    const BlueZBus::Snapshot snapshot = BlueZBus(connection).snapshot();
    const BlueZBus::Adapter* adapter = snapshot.defaultAdapter();
    if (adapter == nullptr) {
        return std::nullopt;
    }
    return adapter->address;
}

std::optional<QString> BlueZEnvironment::hostControllerAddress() {
    return hostControllerAddress(QDBusConnection::systemBus());
}

} // namespace tavelin
