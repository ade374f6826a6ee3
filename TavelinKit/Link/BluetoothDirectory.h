#pragma once

#include "Link/PairedDevice.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace tavelin {

/// The rules behind the paired-device list: how the platform's entries become
/// `PairedDevice`s, how an address finds its device, and which names mark earbuds that this
/// program controls. No state; the platform layer supplies the entries.
namespace BluetoothDirectory {

/// One device as the platform describes it; any field may be missing.
struct PlatformDevice {
    /// The address exactly as the platform writes it.
    std::optional<QString> address;
    /// The name the device gave itself.
    std::optional<QString> name;
    /// The name to show: the user's alias, else the name or address.
    std::optional<QString> nameOrAddress;
    bool isConnected = false;
};

/// An address in the listed form: every "-" replaced by ":", upper-cased.
QString normalizedAddress(const QString& platformAddress);

/// Whether a device name marks earbuds that this program controls: the lower-cased name
/// contains "freebuds", "freeclip", "freelace" or "honor earbuds".
bool looksLikeHuaweiBuds(const QString& name);

/// The paired list from the platform's paired devices, in their order, neither sorted nor
/// filtered; entries without an address are left out. A device without a name is listed
/// under its name-or-address, else under its address exactly as the platform wrote it.
std::vector<PairedDevice> pairedDevices(const std::vector<PlatformDevice>& paired);

/// The position of the device with this address among the platform's known devices, or
/// nothing. Both sides are compared in the listed form, so letter case and separators do
/// not matter.
std::optional<std::size_t> device(const QString& address, const std::vector<PlatformDevice>& known);

} // namespace BluetoothDirectory
} // namespace tavelin
