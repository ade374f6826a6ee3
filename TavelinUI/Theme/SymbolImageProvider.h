#pragma once

#include <QColor>
#include <QImage>
#include <QQuickImageProvider>
#include <QString>

namespace tavelin {

/// Draws the views' symbols (`Symbol` in QML) as images: "image://symbol/<name>/<AARRGGBB>"
/// is the icon that `SymbolMap` gives for the name, tinted in that colour. An unknown name
/// draws nothing and logs a warning, so a view that asks for one fails its tests.
class SymbolImageProvider : public QQuickImageProvider {
public:
    static inline const QString providerID = QStringLiteral("symbol");

    SymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    /// The source text of a symbol in a colour.
    static QString source(const QString& symbol, const QColor& color);
    /// The icon of a symbol drawn at a size (the icon's own size when empty) in one colour;
    /// a transparent image when the icon cannot be drawn.
    static QImage render(const QString& symbol, const QColor& color, QSize size);
};

} // namespace tavelin
