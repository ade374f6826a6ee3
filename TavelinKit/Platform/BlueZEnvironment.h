#pragma once

#include "Link/BluetoothAccess.h"
#include "Link/BluetoothEnvironment.h"

#include <QDBusConnection>
#include <QString>

#include <optional>

namespace tavelin {

/// The real Bluetooth environment on BlueZ: paired devices, links, the access reading and
/// the adapter's address from the daemon's objects on the system bus; control transports
/// over RFCOMM sockets.
class BlueZEnvironment {
public:
    /// The production instance, on the system bus.
    static BluetoothEnvironment real();
    /// The same on another bus.
    static BluetoothEnvironment make(const QDBusConnection& bus);

    /// Allowed with the default adapter's power when BlueZ answers; denied when the bus
    /// refuses us; not determined, radio off, when BlueZ cannot be reached.
    static BluetoothAccess access(const QDBusConnection& bus);

    /// The default adapter's address as BlueZ writes it (AA:BB:CC:DD:EE:FF), or nothing.
    static std::optional<QString> hostControllerAddress(const QDBusConnection& bus);
    static std::optional<QString> hostControllerAddress();
};

} // namespace tavelin
