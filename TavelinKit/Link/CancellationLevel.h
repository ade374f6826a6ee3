#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>

namespace tavelin {

/// Strength of noise cancellation; raw values are the earbuds' own codes, listed in the order the
/// views show them.
enum class CancellationLevel : int {
    comfort = 1,
    normal = 0,
    ultra = 2,
    dynamic = 3,
};

template <> struct WireEnumTraits<CancellationLevel> {
    static constexpr std::array allCases{
        CancellationLevel::comfort,
        CancellationLevel::normal,
        CancellationLevel::ultra,
        CancellationLevel::dynamic,
    };
};

QString name(CancellationLevel value);

} // namespace tavelin
