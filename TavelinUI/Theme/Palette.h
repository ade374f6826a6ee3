#pragma once

#include <QColor>

namespace tavelin {

/// Colours that do not follow the theme.
struct Palette {
    /// "Good" marks (a good fit, a permission granted): sRGB (0.20, 0.78, 0.40).
    static QColor good() { return QColor::fromRgbF(0.20F, 0.78F, 0.40F); }
};

} // namespace tavelin
