#include "Shell/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavelin {

namespace {

/// Keeps a panel of `height` whose top is at `top` inside the visible area, bottom first.
qreal keptInside(qreal top, qreal height, const std::optional<QRectF>& visible) {
    if (!visible) {
        return top;
    }
    const qreal bottomLimit = visible->top() + visible->height();
    if (top + height > bottomLimit) {
        top = bottomLimit - height;
    }
    return std::max(top, visible->top());
}

} // namespace

QPointF PanelPlacement::origin(const QRectF& anchor, const QSizeF& size,
                               const std::optional<QRectF>& visible) {
    qreal x = anchor.center().x() - size.width() / 2;
    const qreal below = anchor.top() + anchor.height() + gap;
    qreal y = below;
    if (visible) {
        x = std::max(x, visible->left() + margin);
        x = std::min(x, visible->left() + visible->width() - size.width() - margin);
        const qreal bottomLimit = visible->top() + visible->height();
        if (below + size.height() > bottomLimit) {
            const qreal above = anchor.top() - gap - size.height();
            y = above >= visible->top() ? above : keptInside(below, size.height(), visible);
        }
    }
    return {x, y};
}

std::optional<QRectF> PanelPlacement::resized(const QRectF& frame, const QSizeF& content,
                                              const std::optional<QRectF>& visible) {
    if (!(content.width() > 0) || !(content.height() > 0)) {
        return std::nullopt;
    }
    if (std::abs(frame.width() - content.width()) <= tolerance &&
        std::abs(frame.height() - content.height()) <= tolerance) {
        return std::nullopt;
    }
    const qreal top = keptInside(frame.top(), content.height(), visible);
    return QRectF(QPointF(frame.left(), top), content);
}

} // namespace tavelin
