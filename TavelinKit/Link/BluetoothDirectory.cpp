#include "Link/BluetoothDirectory.h"

#include <array>

namespace tavelin::BluetoothDirectory {

QString normalizedAddress(const QString& platformAddress) {
    QString address = platformAddress;
    address.replace(QLatin1Char('-'), QLatin1Char(':'));
    return address.toUpper();
}

bool looksLikeHuaweiBuds(const QString& name) {
    static const std::array<QString, 4> fragments = {
        QStringLiteral("freebuds"),
        QStringLiteral("freeclip"),
        QStringLiteral("freelace"),
        QStringLiteral("honor earbuds"),
    };
    const QString lower = name.toLower();
    for (const QString& fragment : fragments) {
        if (lower.contains(fragment)) {
            return true;
        }
    }
    return false;
}

std::vector<PairedDevice> pairedDevices(const std::vector<PlatformDevice>& paired) {
    std::vector<PairedDevice> out;
    out.reserve(paired.size());
    for (const PlatformDevice& device : paired) {
        if (!device.address) {
            continue;
        }
        PairedDevice entry;
        entry.address = normalizedAddress(*device.address);
        entry.name = device.name.value_or(device.nameOrAddress.value_or(*device.address));
        entry.isConnected = device.isConnected;
        out.push_back(std::move(entry));
    }
    return out;
}

std::optional<std::size_t> device(const QString& address,
                                  const std::vector<PlatformDevice>& known) {
    const QString wanted = normalizedAddress(address);
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (known[i].address && normalizedAddress(*known[i].address) == wanted) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace tavelin::BluetoothDirectory
