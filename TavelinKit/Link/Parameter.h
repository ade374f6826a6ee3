#pragma once

#include "Link/SmallBytes.h"

#include <cstdint>

namespace tavelin {

/// One type-length-value item of a packet. The value may be any length in memory; only
/// its first 255 bytes reach the wire.
struct Parameter {
    std::uint8_t type = 0;
    SmallBytes value;

    bool operator==(const Parameter&) const = default;
};

} // namespace tavelin
