#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tavelin {

/// The action byte of a custom equalizer profile request.
enum class CustomEqualizerAction : std::uint8_t {
    /// Apply the gains at once without storing them (live preview while editing).
    preview = 0,
    /// Store the profile on the earbuds.
    save = 1,
    /// Delete the profile from the earbuds ("delete" is a keyword, hence the underscore).
    delete_ = 2,
};

template <> struct WireEnumTraits<CustomEqualizerAction> {
    static constexpr std::array allCases{
        CustomEqualizerAction::preview,
        CustomEqualizerAction::save,
        CustomEqualizerAction::delete_,
    };
};

/// "preview", "save" or "delete".
QString name(CustomEqualizerAction action);

} // namespace tavelin
