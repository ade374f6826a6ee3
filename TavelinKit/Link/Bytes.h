#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tavelin {

/// An owned byte string, as sent to or received from the earbuds.
using Bytes = std::vector<std::uint8_t>;
/// A read-only view of bytes owned elsewhere.
using ByteView = std::span<const std::uint8_t>;

} // namespace tavelin
