#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace tavelin {

/// The program's symbols drawn as images, for the tray icon and the views alike.
struct SymbolImage {
    /// The image provider's name in the views' image addresses.
    static inline const QString providerID = QStringLiteral("symbol");

    /// The views' source text of a symbol in a colour: "image://symbol/<name>/<AARRGGBB>".
    static QString source(const QString& symbol, const QColor& color);
    /// The icon of a symbol drawn at a size (the icon's own size when empty) in one colour;
    /// a transparent image when the icon cannot be drawn. An unknown name logs a warning, so
    /// a view that asks for one fails its tests.
    static QImage render(const QString& symbol, const QColor& color, QSize size);
};

} // namespace tavelin
