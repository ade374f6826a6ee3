#include "Components/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavelin {

namespace {

/// One box blur of a row or column of alpha values, window 2r+1, edges taken as zero.
void boxBlur(std::vector<float>& line, std::vector<float>& scratch, int r) {
    const int n = static_cast<int>(line.size());
    const float scale = 1.0F / static_cast<float>(2 * r + 1);
    float sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i) {
        sum += line[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < n; ++i) {
        scratch[static_cast<std::size_t>(i)] = sum * scale;
        const int add = i + r + 1;
        const int drop = i - r;
        if (add < n) {
            sum += line[static_cast<std::size_t>(add)];
        }
        if (drop >= 0) {
            sum -= line[static_cast<std::size_t>(drop)];
        }
    }
    line.swap(scratch);
}

/// Box radii of three passes that together approximate a Gaussian of this deviation.
std::vector<int> boxRadii(qreal sigma) {
    constexpr int passes = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double m = std::round(
        (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4.0));
    std::vector<int> radii;
    for (int i = 0; i < passes; ++i) {
        radii.push_back(((i < m ? lower : upper) - 1) / 2);
    }
    return radii;
}

} // namespace

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {}

template <typename T>
void SoftShadow::assign(T& field, const T& value, void (SoftShadow::*changed)()) {
    if (field == value) {
        return;
    }
    field = value;
    update();
    emit(this->*changed)();
}

void SoftShadow::setColor(const QColor& color) {
    assign(color_, color, &SoftShadow::colorChanged);
}
void SoftShadow::setCornerRadius(qreal radius) {
    assign(cornerRadius_, radius, &SoftShadow::cornerRadiusChanged);
}
void SoftShadow::setBlur(qreal blur) {
    assign(blur_, blur, &SoftShadow::blurChanged);
}
void SoftShadow::setInset(qreal inset) {
    assign(inset_, inset, &SoftShadow::insetChanged);
}
void SoftShadow::setOffsetX(qreal offset) {
    assign(offsetX_, offset, &SoftShadow::offsetXChanged);
}
void SoftShadow::setOffsetY(qreal offset) {
    assign(offsetY_, offset, &SoftShadow::offsetYChanged);
}
void SoftShadow::setFillOpacity(qreal opacity) {
    assign(fillOpacity_, opacity, &SoftShadow::fillOpacityChanged);
}
void SoftShadow::setBorderWidth(qreal width) {
    assign(borderWidth_, width, &SoftShadow::borderWidthChanged);
}

QImage SoftShadow::shadowImage(QSize size, const Surface& surface, qreal sigma,
                               const QColor& color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (size.isEmpty() || color.alpha() == 0) {
        return image;
    }
    const int w = size.width();
    const int h = size.height();
    std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0F);
    {
        QImage mask(size, QImage::Format_Alpha8);
        mask.fill(0);
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal fill = std::clamp(surface.fillOpacity, 0.0, 1.0);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(fill)));
        painter.drawRoundedRect(surface.shape, surface.radius, surface.radius);
        if (surface.borderWidth > 0 && fill < 1) {
            // The border lies inside the outline.
            const qreal half = surface.borderWidth / 2;
            QPen pen(Qt::black);
            pen.setWidthF(surface.borderWidth);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawRoundedRect(surface.shape.adjusted(half, half, -half, -half),
                                    std::max<qreal>(0, surface.radius - half),
                                    std::max<qreal>(0, surface.radius - half));
        }
        painter.end();
        for (int y = 0; y < h; ++y) {
            const uchar* row = mask.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                alpha[static_cast<std::size_t>(y * w + x)] = static_cast<float>(row[x]) / 255.0F;
            }
        }
    }
    if (sigma > 0) {
        std::vector<float> line;
        std::vector<float> scratch;
        for (const int r : boxRadii(sigma)) {
            if (r <= 0) {
                continue;
            }
            line.resize(static_cast<std::size_t>(w));
            scratch.resize(line.size());
            for (int y = 0; y < h; ++y) {
                std::copy_n(alpha.begin() + y * w, w, line.begin());
                boxBlur(line, scratch, r);
                std::copy_n(line.begin(), w, alpha.begin() + y * w);
            }
            line.resize(static_cast<std::size_t>(h));
            scratch.resize(line.size());
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y) {
                    line[static_cast<std::size_t>(y)] = alpha[static_cast<std::size_t>(y * w + x)];
                }
                boxBlur(line, scratch, r);
                for (int y = 0; y < h; ++y) {
                    alpha[static_cast<std::size_t>(y * w + x)] = line[static_cast<std::size_t>(y)];
                }
            }
        }
    }
    const float a0 = color.alphaF();
    const float r0 = color.redF();
    const float g0 = color.greenF();
    const float b0 = color.blueF();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[static_cast<std::size_t>(y * w + x)], 0.0F, 1.0F) * a0;
            const auto channel = [a](float c) {
                return static_cast<int>(std::lround(c * a * 255.0F));
            };
            image.setPixel(x, y,
                           qRgba(channel(r0), channel(g0), channel(b0),
                                 static_cast<int>(std::lround(a * 255.0F))));
        }
    }
    return image;
}

void SoftShadow::paint(QPainter* painter) {
    const QSize size(static_cast<int>(std::ceil(width())), static_cast<int>(std::ceil(height())));
    const QRectF shape = QRectF(QPointF(0, 0), QSizeF(width(), height()))
                             .adjusted(inset_, inset_, -inset_, -inset_)
                             .translated(offsetX_, offsetY_);
    if (shape.isEmpty()) {
        return;
    }
    const Surface surface{shape, cornerRadius_, fillOpacity_, borderWidth_};
    painter->drawImage(QPointF(0, 0), shadowImage(size, surface, blur_ / 2.0, color_));
}

} // namespace tavelin
