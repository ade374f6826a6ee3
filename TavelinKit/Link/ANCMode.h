#pragma once

#include <array>
#include <optional>

namespace tavelin {

/// Noise-control mode; raw values are the earbuds' own codes.
enum class ANCMode : int {
    off = 0,
    cancellation = 1,
    awareness = 2,
};

} // namespace tavelin
