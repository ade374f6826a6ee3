#pragma once

#include <QString>

#include <cstdint>

namespace tavelin {

/// An earbud. Where a command carries a side as one byte, it is this raw value.
enum class Side : std::uint8_t {
    left = 0,
    right = 1,
};

constexpr std::uint8_t wireByte(Side side) {
    return static_cast<std::uint8_t>(side);
}

QString name(Side side);

} // namespace tavelin
