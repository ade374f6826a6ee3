#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace tavelin {

/// The earbuds' built-in equalizer presets; raw values are the earbuds' own codes.
/// `classic` is not a preset code the earbuds know: it is sent as a fixed custom profile
/// with the id 201.
enum class EqualizerPreset : int {
    adaptive = 17,
    balanced = 5,
    voice = 9,
    bass = 2,
    classic = 201,
    movie = 13,
    podcast = 15,
    games = 14,
    impact = 16,
};

template <> struct WireEnumTraits<EqualizerPreset> {
    static constexpr std::array allCases{
        EqualizerPreset::adaptive, EqualizerPreset::balanced, EqualizerPreset::voice,
        EqualizerPreset::bass,     EqualizerPreset::classic,  EqualizerPreset::movie,
        EqualizerPreset::podcast,  EqualizerPreset::games,    EqualizerPreset::impact,
    };
};

QString name(EqualizerPreset preset);

/// The presets to offer, in listing order. Without a list from the earbuds (absent or
/// empty) all presets are shown; otherwise those the earbuds offer, plus `classic`, plus
/// the one that is active even when the earbuds leave it out.
std::vector<EqualizerPreset> visiblePresets(const std::optional<std::vector<int>>& offered,
                                            std::optional<int> selected);

} // namespace tavelin
