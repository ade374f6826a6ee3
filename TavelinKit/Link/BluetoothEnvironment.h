#pragma once

#include "Link/BluetoothAccess.h"
#include "Link/BluetoothLink.h"
#include "Link/PairedDevice.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavelin {

/// The client's way to Bluetooth. The program uses the real instance of the platform layer;
/// tests build their own from fixed lists and fake links.
struct BluetoothEnvironment {
    /// The paired devices, in the platform's order.
    std::function<std::vector<PairedDevice>()> pairedDevices;
    /// A new link to the device with this address, or nothing when the platform knows none.
    std::function<std::optional<BluetoothLink>(const QString& address)> link;
    /// The current reading of the permission, the radio and the Bluetooth service; answered
    /// at once, never by waiting for the platform.
    std::function<BluetoothAccess()> access;
    /// The address text of this computer's Bluetooth adapter ("AA:BB:CC:DD:EE:FF"), or
    /// nothing when it cannot be read.
    std::function<std::optional<QString>()> hostAddress;
    /// Calls `changed` on the main thread, for as long as `context` lives, whenever what the
    /// other members answer may have changed: the platform's first answer, a device paired,
    /// unpaired, connected, disconnected or renamed, the radio or the service. Absent where
    /// nothing tells of changes; the client then looks again at its own pace.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
};

} // namespace tavelin
