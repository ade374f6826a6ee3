#pragma once

#include "Link/PinchKind.h"

#include <cstddef>
#include <functional>

namespace tavelin {

/// One entry of the pinch table: a kind of pinch, in a call or not.
struct PinchSlot {
    PinchKind kind = PinchKind::once;
    bool inCall = false;

    bool operator==(const PinchSlot&) const = default;
};

} // namespace tavelin

template <> struct std::hash<tavelin::PinchSlot> {
    std::size_t operator()(const tavelin::PinchSlot& slot) const noexcept {
        return (static_cast<std::size_t>(tavelin::code(slot.kind)) << 1U) | (slot.inCall ? 1U : 0U);
    }
};
