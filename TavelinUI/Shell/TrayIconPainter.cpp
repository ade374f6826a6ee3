#include "Shell/TrayIconPainter.h"

#include "Theme/SymbolImage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace tavelin {

namespace {

/// The gauge: an upright battery outline with a cap, filled from the bottom by the level.
/// Edges fall on whole pixels so the outline stays crisp at tray sizes.
void paintGauge(QPainter& painter, const QRect& box, int level, const QColor& ink) {
    const int line = std::max(1, box.width() / 5);
    const int capHeight = std::max(1, box.height() / 10);
    const int capWidth = std::max(1, box.width() / 2);
    const QRect cap(box.left() + (box.width() - capWidth) / 2, box.top(), capWidth, capHeight);
    const QRect body(box.left(), box.top() + capHeight, box.width(), box.height() - capHeight);
    painter.fillRect(cap, ink);
    // The outline as four filled strips: no anti-aliased half pixels.
    painter.fillRect(QRect(body.left(), body.top(), body.width(), line), ink);
    painter.fillRect(QRect(body.left(), body.bottom() - line + 1, body.width(), line), ink);
    painter.fillRect(QRect(body.left(), body.top(), line, body.height()), ink);
    painter.fillRect(QRect(body.right() - line + 1, body.top(), line, body.height()), ink);
    // A pixel of air between the outline and the fill, where there is room for it.
    const int air = body.width() >= 6 ? 1 : 0;
    const QRect inside = body.adjusted(line + air, line + air, -(line + air), -(line + air));
    if (inside.isEmpty()) {
        return;
    }
    const double fraction = std::clamp(level, 0, 100) / 100.0;
    // Any level above zero shows at least one row, so "almost empty" is not "empty".
    int rows = static_cast<int>(std::lround(inside.height() * fraction));
    if (level > 0) {
        rows = std::max(rows, 1);
    }
    painter.fillRect(QRect(inside.left(), inside.bottom() - rows + 1, inside.width(), rows), ink);
}

} // namespace

QImage TrayIconPainter::paint(const StatusLabel& label, int pixels, const QColor& ink) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const bool showLevel = label.level.has_value() && !label.title.trimmed().isEmpty();
    if (!showLevel) {
        const int side = std::max(1, qRound(pixels * 0.9));
        const int offset = (pixels - side) / 2;
        painter.drawImage(QPoint(offset, offset),
                          SymbolImage::render(label.symbol, ink, QSize(side, side)));
        return image;
    }
    // The symbol on the left, the gauge on the right, both the icon's height.
    const int gaugeWidth = std::max(5, qRound(pixels * 0.3));
    const int gaugeHeight = std::max(8, qRound(pixels * 0.86));
    const QRect gauge(pixels - gaugeWidth, (pixels - gaugeHeight) / 2, gaugeWidth, gaugeHeight);
    const int symbolSide = std::max(1, pixels - gaugeWidth - std::max(1, pixels / 16));
    painter.drawImage(QPoint(0, (pixels - symbolSide) / 2),
                      SymbolImage::render(label.symbol, ink, QSize(symbolSide, symbolSide)));
    paintGauge(painter, gauge, *label.level, ink);
    return image;
}

QIcon TrayIconPainter::icon(const StatusLabel& label, const QColor& ink) {
    QIcon icon;
    for (const int size : sizes) {
        icon.addPixmap(QPixmap::fromImage(paint(label, size, ink)));
    }
    icon.setIsMask(true);
    return icon;
}

QColor TrayIconPainter::desktopInk() {
    QColor ink = QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
    ink.setAlpha(255);
    return ink;
}

} // namespace tavelin
