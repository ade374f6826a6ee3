#pragma once

#include <QString>

namespace tavelin {

/// The fit of one ear tip.
enum class FitQuality {
    good,
    /// The tip should be repositioned or changed.
    adjust,
};

QString name(FitQuality quality);

} // namespace tavelin
