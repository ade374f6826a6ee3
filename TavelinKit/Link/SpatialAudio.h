#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>

namespace tavelin {

/// Spatial audio setting; raw values are the earbuds' own codes.
enum class SpatialAudio : int {
    off = 0,
    fixed = 2,
    headTracking = 1,
};

template <> struct WireEnumTraits<SpatialAudio> {
    static constexpr std::array allCases{
        SpatialAudio::off,
        SpatialAudio::fixed,
        SpatialAudio::headTracking,
    };
};

QString name(SpatialAudio value);

} // namespace tavelin
