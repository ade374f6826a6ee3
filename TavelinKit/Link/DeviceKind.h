#pragma once

#include <QString>

#include <cstdint>

namespace tavelin {

/// The kind of a host in the earbuds' device list. It has no code of its own: the host
/// record's type byte maps onto it.
enum class DeviceKind {
    computer,
    phone,
    other,
};

/// 4 is a computer, 1 a phone, any other byte some other device.
constexpr DeviceKind deviceKind(std::uint8_t typeByte) {
    switch (typeByte) {
    case 4:
        return DeviceKind::computer;
    case 1:
        return DeviceKind::phone;
    default:
        return DeviceKind::other;
    }
}

QString name(DeviceKind kind);

} // namespace tavelin
