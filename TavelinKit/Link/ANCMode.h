#pragma once

#include "Link/WireEnum.h"

#include <QString>

#include <array>
#include <optional>

namespace tavelin {

/// Noise-control mode; raw values are the earbuds' own codes.
enum class ANCMode : int {
    off = 0,
    cancellation = 1,
    awareness = 2,
};

template <> struct WireEnumTraits<ANCMode> {
    static constexpr std::array allCases{
        ANCMode::off,
        ANCMode::cancellation,
        ANCMode::awareness,
    };
};

QString name(ANCMode mode);

/// The mode one press of the quick toggle switches to: cancellation goes to awareness,
/// everything else to cancellation.
constexpr ANCMode quickToggled(ANCMode mode) {
    return mode == ANCMode::cancellation ? ANCMode::awareness : ANCMode::cancellation;
}

/// The status icon's symbol name for a mode that may not be known yet.
QString menuBarSymbol(std::optional<ANCMode> mode);

} // namespace tavelin
