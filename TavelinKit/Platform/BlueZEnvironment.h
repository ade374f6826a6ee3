#pragma once

#include "Link/BluetoothAccess.h"
#include "Link/BluetoothEnvironment.h"
#include "Platform/LinuxRFCOMMPlatform.h"

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

namespace tavelin {

class BlueZModel;

/// The real Bluetooth environment on BlueZ: paired devices, links, the access reading and
/// the adapter's address, all answered at once from a live model of the daemon's objects;
/// control transports over RFCOMM sockets.
class BlueZEnvironment {
public:
    /// A started model on the system bus, for real().
    static std::shared_ptr<BlueZModel> systemModel();
    /// The production instance, on the system bus.
    static BluetoothEnvironment real();
    /// The environment on a model; the environment keeps it alive. Its transports ask for
    /// the earbuds' services the standard way unless `serviceQuery` says otherwise.
    static BluetoothEnvironment
    make(std::shared_ptr<BlueZModel> model,
         std::optional<LinuxRFCOMMPlatform::ServiceQuery> serviceQuery = std::nullopt);

    /// Allowed with the default adapter's power while BlueZ answers; denied when the bus
    /// refuses us; the service not running while there is no BlueZ; no adapter while it
    /// knows none. Before the first answer nothing is known, which is no problem yet.
    static BluetoothAccess access(const BlueZModel& model);

    /// The default adapter's address as BlueZ writes it (AA:BB:CC:DD:EE:FF), or nothing.
    static std::optional<QString> hostControllerAddress(const BlueZModel& model);
};

} // namespace tavelin
