#pragma once

#include "Link/ConnectRefusal.h"
#include "Link/ControlTransport.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tavelin {

/// A handle on one paired device.
struct BluetoothLink {
    /// The device's name as the platform gave it when the link was made.
    std::optional<QString> name;
    /// Whether the device is connected to this computer now, as the platform last said; looks
    /// again at every call.
    std::function<bool()> isConnected;
    /// A new, unopened control transport to the device.
    std::function<std::shared_ptr<ControlTransport>()> makeTransport;
    /// Asks the system to connect the device to this computer; returns at once.
    std::function<void()> connect;
    /// As `connect`, and then tells, on the main thread, how the system refused, in its own
    /// terms (nothing when it connected). Absent: `connect` is used and a refusal goes
    /// unseen.
    std::function<void(std::function<void(std::optional<ConnectRefusal> refusal)>)>
        connectReporting;
};

} // namespace tavelin
