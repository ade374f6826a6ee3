#include "Theme/SymbolItem.h"

#include "Theme/SymbolImage.h"

#include <QPainter>

#include <cmath>

namespace tavelin {

SymbolItem::SymbolItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setImplicitSize(size_, size_);
    setAntialiasing(true);
}

void SymbolItem::setSymbol(const QString& symbol) {
    if (symbol == symbol_) {
        return;
    }
    symbol_ = symbol;
    cached_ = {};
    update();
    emit symbolChanged();
}

void SymbolItem::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    cached_ = {};
    update();
    emit colorChanged();
}

void SymbolItem::setSize(qreal size) {
    if (size == size_) {
        return;
    }
    size_ = size;
    setImplicitSize(size, size);
    cached_ = {};
    update();
    emit sizeChanged();
}

void SymbolItem::paint(QPainter* painter) {
    if (symbol_.isEmpty() || width() <= 0 || height() <= 0) {
        return;
    }
    const QSize pixels(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    if (cached_.size() != pixels) {
        cached_ = SymbolImage::render(symbol_, color_, pixels);
    }
    painter->drawImage(QPointF(0, 0), cached_);
}

} // namespace tavelin
