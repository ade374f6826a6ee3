#include "Theme/Theme.h"

#include "Theme/Color.h"
#include "Theme/Palette.h"
#include "Theme/SymbolImage.h"

namespace tavelin {

QStringList Theme::themes() const {
    QStringList list;
    for (const AppTheme theme : allAppThemes) {
        list << rawValue(theme);
    }
    return list;
}

QColor Theme::good() const {
    return Palette::good();
}

QColor Theme::color(const QString& hex) const {
    return Color::fromHex(hex);
}

QString Theme::hexString(const QColor& color) const {
    return Color::hexString(color);
}

QString Theme::symbolSource(const QString& symbol, const QColor& color) const {
    return SymbolImage::source(symbol, color);
}

ThemeStyle Theme::style(const QString& themeName, const QString& neonHex) const {
    return ThemeStyle::make(appThemeOrDefault(themeName), Color::fromHex(neonHex));
}

} // namespace tavelin
