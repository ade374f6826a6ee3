#include "Theme/SymbolImageProvider.h"

#include "Theme/SymbolImage.h"

#include <QColor>

namespace tavelin {

SymbolImageProvider::SymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage SymbolImageProvider::requestImage(const QString& id, QSize* size,
                                         const QSize& requestedSize) {
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString symbol = slash < 0 ? id : id.left(slash);
    QColor color = Qt::black;
    if (slash >= 0) {
        const QColor parsed(QLatin1Char('#') + id.mid(slash + 1));
        if (parsed.isValid()) {
            color = parsed;
        }
    }
    QImage image = SymbolImage::render(symbol, color, requestedSize);
    if (size != nullptr) {
        *size = image.size();
    }
    return image;
}

} // namespace tavelin
