#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQmlIntegration>

namespace tavelin {

/// The blurred shadow of a rounded rectangle, drawn without shaders so it looks the same
/// on every scene-graph back end. The item is larger than the shape it shades by `inset`
/// on every side; the shape is the item's rectangle less that inset, moved by the offset.
class SoftShadow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(
        qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(qreal inset READ inset WRITE setInset NOTIFY insetChanged)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY offsetXChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY offsetYChanged)
    Q_PROPERTY(qreal fillOpacity READ fillOpacity WRITE setFillOpacity NOTIFY fillOpacityChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)

public:
    explicit SoftShadow(QQuickItem* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    /// The blur radius; the Gaussian's standard deviation is half of it.
    qreal blur() const { return blur_; }
    void setBlur(qreal blur);
    qreal inset() const { return inset_; }
    void setInset(qreal inset);
    qreal offsetX() const { return offsetX_; }
    void setOffsetX(qreal offset);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal offset);

    /// How opaque the shaded surface is inside its border (a faint fill casts a faint
    /// shadow); 1 by default.
    qreal fillOpacity() const { return fillOpacity_; }
    void setFillOpacity(qreal opacity);
    /// The width of an opaque inner border of the surface; 0 by default.
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);

    void paint(QPainter* painter) override;

    /// The outline of a surface as it casts a shadow.
    struct Surface {
        QRectF shape;
        qreal radius = 0;
        qreal fillOpacity = 1;
        qreal borderWidth = 0;
    };
    /// The shadow of a surface in an image of the given size: its coverage (the fill at its
    /// opacity, the inner border opaque) in the colour, blurred with a Gaussian of standard
    /// deviation `sigma` (approximated by three box blurs).
    static QImage shadowImage(QSize size, const Surface& surface, qreal sigma, const QColor& color);

signals:
    void colorChanged();
    void cornerRadiusChanged();
    void blurChanged();
    void insetChanged();
    void offsetXChanged();
    void offsetYChanged();
    void fillOpacityChanged();
    void borderWidthChanged();

private:
    template <typename T> void assign(T& field, const T& value, void (SoftShadow::*changed)());

    QColor color_ = Qt::transparent;
    qreal cornerRadius_ = 0;
    qreal blur_ = 0;
    qreal inset_ = 0;
    qreal offsetX_ = 0;
    qreal offsetY_ = 0;
    qreal fillOpacity_ = 1;
    qreal borderWidth_ = 0;
};

} // namespace tavelin
