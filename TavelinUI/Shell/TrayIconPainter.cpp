#include "Shell/TrayIconPainter.h"

#include "Theme/SymbolImageProvider.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>

namespace tavelin {

namespace {

const QColor badgeColor(32, 33, 36, 235);
const QColor inkColor(Qt::white);

} // namespace

QImage TrayIconPainter::paint(const StatusLabel& label, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColor);
    const qreal radius = pixels * 0.22;
    painter.drawRoundedRect(QRectF(0, 0, pixels, pixels), radius, radius);

    const QString text = label.title.trimmed();
    if (text.isEmpty()) {
        const int symbolSide = qRound(pixels * 0.72);
        const int offset = (pixels - symbolSide) / 2;
        painter.drawImage(
            QPoint(offset, offset),
            SymbolImageProvider::render(label.symbol, inkColor, QSize(symbolSide, symbolSide)));
        return image;
    }

    // Symbol in the upper part, the level below it, as large as the width allows.
    const int symbolSide = qRound(pixels * 0.46);
    painter.drawImage(
        QPoint((pixels - symbolSide) / 2, qRound(pixels * 0.05)),
        SymbolImageProvider::render(label.symbol, inkColor, QSize(symbolSide, symbolSide)));
    QFont font;
    font.setBold(true);
    qreal fontPixels = pixels * 0.42;
    font.setPixelSize(qRound(fontPixels));
    const qreal room = pixels * 0.94;
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > room) {
        fontPixels = fontPixels * room / wide;
        font.setPixelSize(std::max(1, static_cast<int>(fontPixels)));
    }
    painter.setFont(font);
    painter.setPen(inkColor);
    const QRectF textArea(0, pixels * 0.50, pixels, pixels * 0.50);
    painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignVCenter, text);
    return image;
}

QIcon TrayIconPainter::icon(const StatusLabel& label) {
    QIcon icon;
    for (const int size : {22, 32, side}) {
        icon.addPixmap(QPixmap::fromImage(paint(label, size)));
    }
    return icon;
}

} // namespace tavelin
