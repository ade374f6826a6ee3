#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>

namespace tavelin {

/// The kind of awareness (outside sound let through); raw values are the earbuds' own codes.
enum class AwarenessLevel : int {
    normal = 2,
    voiceBoost = 1,
    /// Comes with an intensity of its own (`ANCState::adaptiveIntensity`).
    adaptive = 4,
};

template <> struct WireEnumTraits<AwarenessLevel> {
    static constexpr std::array allCases{
        AwarenessLevel::normal,
        AwarenessLevel::voiceBoost,
        AwarenessLevel::adaptive,
    };
};

QString name(AwarenessLevel level);

} // namespace tavelin
