#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQmlIntegration>

namespace tavelin {

/// Paints one symbol of the views' icon map, tinted in one colour, filling the item (QML
/// `SymbolItem`; views use `Symbol`, which adds the theme's text colour). An unknown name
/// paints nothing and logs a warning.
class SymbolItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol NOTIFY symbolChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY sizeChanged)

public:
    explicit SymbolItem(QQuickItem* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    /// The side of the symbol's square; also the item's implicit size.
    qreal size() const { return size_; }
    void setSize(qreal size);

    void paint(QPainter* painter) override;

signals:
    void symbolChanged();
    void colorChanged();
    void sizeChanged();

private:
    QString symbol_;
    QColor color_ = Qt::black;
    qreal size_ = 16;
    QImage cached_;
};

} // namespace tavelin
