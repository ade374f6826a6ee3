#include "Theme/Color.h"

#include <algorithm>
#include <cmath>

namespace tavelin {

QColor Color::fallback() {
    return QColor::fromRgbF(0.0F, 0.94F, 1.0F);
}

QColor Color::fromHex(QStringView text) {
    while (text.startsWith(u'#')) {
        text = text.mid(1);
    }
    while (text.endsWith(u'#')) {
        text.chop(1);
    }
    if (text.size() != 6) {
        return fallback();
    }
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // toUInt accepts a sign and a "0x" prefix; only plain digits are a colour here.
    const bool digitsOnly = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!ok || !digitsOnly) {
        return fallback();
    }
    return QColor::fromRgbF(static_cast<float>((value >> 16U) & 0xFFU) / 255.0F,
                            static_cast<float>((value >> 8U) & 0xFFU) / 255.0F,
                            static_cast<float>(value & 0xFFU) / 255.0F);
}

QString Color::hexString(const QColor& color) {
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::cyan);
    const auto component = [](float value) {
        return static_cast<int>(std::lround(static_cast<double>(value) * 255.0));
    };
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace tavelin
