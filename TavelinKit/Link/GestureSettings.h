#pragma once

#include "Link/PinchSlot.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace tavelin {

/// The action of each gesture, as gesture codes (see GestureCode); a field may also hold a
/// code that no constant names.
struct GestureSettings {
    using PinchSlot = tavelin::PinchSlot;

    std::unordered_map<PinchSlot, std::int8_t> pinch;
    std::optional<std::int8_t> pinchHoldLeft;
    std::optional<std::int8_t> pinchHoldRight;
    std::optional<std::int8_t> doubleTap;
    std::optional<std::int8_t> doubleTapInCall;
    std::optional<std::int8_t> tripleTapLeft;
    std::optional<std::int8_t> tripleTapRight;
    std::optional<std::int8_t> holdLeft;
    std::optional<std::int8_t> holdRight;
    /// The cycle the noise-control gesture steps through (one of GestureCode::ancCycles).
    std::optional<std::int8_t> ancCycle;
    std::optional<std::int8_t> swipe;

    bool operator==(const GestureSettings&) const = default;
};

} // namespace tavelin
