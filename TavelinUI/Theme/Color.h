#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

namespace tavelin {

/// Colours as the settings store them: "#RRGGBB".
struct Color {
    /// The colour the neon theme uses when its stored text cannot be read: sRGB (0, 0.94, 1).
    static QColor fallback();

    /// Reads "#00F0FF": number signs at either end are ignored, the rest must be exactly six
    /// hexadecimal digits (either case); anything else gives `fallback()`. Never fails.
    static QColor fromHex(QStringView text);

    /// "#RRGGBB" in upper case, each component rounded to the nearest of 0 to 255 (halves
    /// away from zero); opacity is left out. An invalid colour is written as cyan.
    static QString hexString(const QColor& color);
};

} // namespace tavelin
