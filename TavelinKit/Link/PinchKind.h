#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tavelin {

/// The kinds of pinch gesture; raw values are the earbuds' own codes.
enum class PinchKind : std::uint8_t {
    once = 0,
    twice = 1,
    thrice = 2,
    hold = 3,
};

template <> struct WireEnumTraits<PinchKind> {
    static constexpr std::array allCases{
        PinchKind::once,
        PinchKind::twice,
        PinchKind::thrice,
        PinchKind::hold,
    };
};

QString name(PinchKind value);

} // namespace tavelin
