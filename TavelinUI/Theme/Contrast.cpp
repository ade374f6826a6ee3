#include "Theme/Contrast.h"

#include <algorithm>
#include <cmath>

namespace tavelin {

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

} // namespace

double Contrast::luminance(const QColor& color) {
    const QColor c = color.toRgb();
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast::ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Contrast::over(const QColor& top, const QColor& bottom) {
    const QColor t = top.toRgb();
    const QColor b = bottom.toRgb();
    const double a = t.alphaF();
    return QColor::fromRgbF(static_cast<float>(t.redF() * a + b.redF() * (1 - a)),
                            static_cast<float>(t.greenF() * a + b.greenF() * (1 - a)),
                            static_cast<float>(t.blueF() * a + b.blueF() * (1 - a)));
}

QColor Contrast::legible(const QColor& color, const QColor& background, double wanted) {
    const QColor solid = over(color, background);
    if (ratio(solid, background) >= wanted) {
        return color;
    }
    const bool darken = luminance(background) > 0.18;
    const QColor target = darken ? QColor(Qt::black) : QColor(Qt::white);
    QColor out = solid;
    for (int step = 1; step <= 20; ++step) {
        const float t = static_cast<float>(step) / 20.0F;
        out = QColor::fromRgbF(solid.redF() + (target.redF() - solid.redF()) * t,
                               solid.greenF() + (target.greenF() - solid.greenF()) * t,
                               solid.blueF() + (target.blueF() - solid.blueF()) * t);
        if (ratio(out, background) >= wanted) {
            break;
        }
    }
    return out;
}

} // namespace tavelin
