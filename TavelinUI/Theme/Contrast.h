#pragma once

#include <QColor>

namespace tavelin {

/// Legibility of text against what lies behind it, by the WCAG measure: the ratio of the
/// relative luminances (plus 0.05 each) of the lighter and the darker colour. Small text
/// needs at least `smallText`.
struct Contrast {
    static constexpr double smallText = 4.5;

    /// The relative luminance of an opaque sRGB colour, 0 (black) to 1 (white).
    static double luminance(const QColor& color);
    /// 1 (the same luminance) to 21 (black on white). Both colours are taken as opaque.
    static double ratio(const QColor& a, const QColor& b);
    /// `top` laid over the opaque `bottom` by its opacity.
    static QColor over(const QColor& top, const QColor& bottom);
    /// `color` itself when it reaches `wanted` against `background`; otherwise it moved
    /// step by step towards black or white (whichever lies further from the background)
    /// until it does, then opaque.
    static QColor legible(const QColor& color, const QColor& background, double wanted);
};

} // namespace tavelin
