#include "Theme/SymbolImage.h"

#include "Theme/SymbolMap.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

namespace tavelin {

namespace {
Q_LOGGING_CATEGORY(lcSymbols, "tavelin.symbols")
constexpr int defaultSide = 16;
} // namespace

QString SymbolImage::source(const QString& symbol, const QColor& color) {
    const QString argb =
        color.isValid() ? color.name(QColor::HexArgb).mid(1) : QStringLiteral("00000000");
    return QStringLiteral("image://%1/%2/%3").arg(providerID, symbol, argb);
}

QImage SymbolImage::render(const QString& symbol, const QColor& color, QSize size) {
    const std::optional<QString> file = SymbolMap::iconFile(symbol);
    if (!file) {
        qCWarning(lcSymbols) << "no icon for the symbol" << symbol;
    }
    QSvgRenderer renderer;
    const bool loaded = file && renderer.load(*file);
    if (size.isEmpty()) {
        size = loaded ? renderer.defaultSize() : QSize(defaultSide, defaultSide);
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!loaded) {
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Keep the icon's proportions, centred in the requested box.
    QSizeF drawn = QSizeF(renderer.defaultSize()).scaled(QSizeF(size), Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(QPointF((size.width() - drawn.width()) / 2.0,
                                             (size.height() - drawn.height()) / 2.0),
                                     drawn));
    // Symbolic icons are one shape in one colour: keep the shape, take the tint.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace tavelin
