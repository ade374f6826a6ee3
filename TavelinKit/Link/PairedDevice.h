#pragma once

#include <QHashFunctions>
#include <QString>

#include <cstddef>
#include <functional>

namespace tavelin {

/// One entry of the computer's paired Bluetooth devices, as read at one moment.
struct PairedDevice {
    /// Upper-case hexadecimal pairs separated by colons (AA:BB:CC:DD:EE:FF); identifies the
    /// entry in lists.
    QString address;
    QString name;
    /// Connected to this computer when the list was read.
    bool isConnected = false;

    bool operator==(const PairedDevice&) const = default;
};

inline std::size_t qHash(const PairedDevice& device, std::size_t seed = 0) noexcept {
    return qHashMulti(seed, device.address, device.name, device.isConnected);
}

} // namespace tavelin

template <> struct std::hash<tavelin::PairedDevice> {
    std::size_t operator()(const tavelin::PairedDevice& device) const noexcept {
        return tavelin::qHash(device);
    }
};
