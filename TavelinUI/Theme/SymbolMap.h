#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavelin {

/// The symbol names the views use (short descriptive names such as "earbuds", "ear.fill",
/// "battery.100") and the icons of the Adwaita icon theme that stand for them. The icons
/// are the theme's single-colour ("symbolic") SVG files, which the views tint.
struct SymbolMap {
    /// The icon theme the files come from.
    static QString themeName() { return QStringLiteral("Adwaita"); }

    /// Every symbol name that has an icon.
    static QStringList names();

    /// The program's own drawing of a symbol (in its resources), for the few the icon theme
    /// has nothing fitting for; nothing for the others.
    static std::optional<QString> ownFile(const QString& symbol);

    /// The icon's path inside the theme folder ("scalable/devices/audio-headphones-symbolic.svg"),
    /// or nothing for an unknown name.
    static std::optional<QString> iconPath(const QString& symbol);

    /// The symbol's file: the program's own drawing, else the icon theme's file on this
    /// machine, found under the data folders (XDG_DATA_DIRS); nothing when the name is
    /// unknown or the icon theme is not installed.
    static std::optional<QString> iconFile(const QString& symbol);
};

} // namespace tavelin
