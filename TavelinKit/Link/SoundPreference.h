#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>

namespace tavelin {

/// What the earbuds' Bluetooth audio link favours: a steady connection or sound quality.
enum class SoundPreference : int {
    connectivity = 0,
    quality = 1,
};

template <> struct WireEnumTraits<SoundPreference> {
    static constexpr std::array allCases{
        SoundPreference::connectivity,
        SoundPreference::quality,
    };
};

QString name(SoundPreference value);

} // namespace tavelin
