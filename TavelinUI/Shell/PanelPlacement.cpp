#include "Shell/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace tavelin {

namespace {

/// Keeps a span of `length` starting at `start` inside [low, high], the far end first so a
/// span longer than the room keeps its start visible.
qreal keptInside(qreal start, qreal length, qreal low, qreal high) {
    if (start + length > high) {
        start = high - length;
    }
    return std::max(start, low);
}

bool alongX(PanelPlacement::Edge edge) {
    return edge == PanelPlacement::Edge::top || edge == PanelPlacement::Edge::bottom;
}

} // namespace

PanelPlacement::Edge PanelPlacement::trayEdge(const QRectF& anchor,
                                              const std::optional<QRectF>& visible) {
    if (!visible) {
        return Edge::top;
    }
    const QRectF& area = *visible;
    const QPointF c = anchor.center();
    // A tray's strip lies outside the usable area: an item well beyond one of its edges
    // is on that edge's tray.
    const qreal slackX = anchor.width() / 4;
    const qreal slackY = anchor.height() / 4;
    if (c.y() < area.top() - slackY) {
        return Edge::top;
    }
    if (c.y() > area.bottom() + slackY) {
        return Edge::bottom;
    }
    if (c.x() < area.left() - slackX) {
        return Edge::left;
    }
    if (c.x() > area.right() + slackX) {
        return Edge::right;
    }
    // Otherwise (a tray that reserves no room, or only the pointer to go by): trays are
    // mostly bars along the top or the bottom, so an item near either counts as on it;
    // elsewhere the nearer side.
    const qreal band = area.height() * 0.15;
    if (c.y() < area.top() + band) {
        return Edge::top;
    }
    if (c.y() > area.bottom() - band) {
        return Edge::bottom;
    }
    return c.x() - area.left() <= area.right() - c.x() ? Edge::left : Edge::right;
}

QPointF PanelPlacement::origin(const QRectF& anchor, const QSizeF& size, Edge edge,
                               const std::optional<QRectF>& visible) {
    qreal x = 0;
    qreal y = 0;
    switch (edge) {
    case Edge::top:
        y = anchor.bottom() + gap;
        break;
    case Edge::bottom:
        y = anchor.top() - gap - size.height();
        break;
    case Edge::left:
        x = anchor.right() + gap;
        break;
    case Edge::right:
        x = anchor.left() - gap - size.width();
        break;
    }
    if (alongX(edge)) {
        x = anchor.center().x() - size.width() / 2;
    } else {
        y = anchor.center().y() - size.height() / 2;
    }
    if (!visible) {
        return {x, y};
    }
    const QRectF& area = *visible;
    if (alongX(edge)) {
        x = std::min(std::max(x, area.left() + margin), area.right() - size.width() - margin);
        y = keptInside(y, size.height(), area.top(), area.bottom());
    } else {
        y = std::min(std::max(y, area.top() + margin), area.bottom() - size.height() - margin);
        x = keptInside(x, size.width(), area.left(), area.right());
    }
    return {x, y};
}

std::optional<QRectF> PanelPlacement::resized(const QRectF& frame, const QSizeF& content, Edge edge,
                                              const std::optional<QRectF>& visible) {
    if (!(content.width() > 0) || !(content.height() > 0)) {
        return std::nullopt;
    }
    if (std::abs(frame.width() - content.width()) <= tolerance &&
        std::abs(frame.height() - content.height()) <= tolerance) {
        return std::nullopt;
    }
    // The edge facing the tray stays; a panel on a side tray keeps its top.
    qreal x = edge == Edge::right ? frame.right() - content.width() : frame.left();
    qreal y = edge == Edge::bottom ? frame.bottom() - content.height() : frame.top();
    if (visible) {
        y = keptInside(y, content.height(), visible->top(), visible->bottom());
        x = keptInside(x, content.width(), visible->left(), visible->right());
    }
    return QRectF(QPointF(x, y), content);
}

} // namespace tavelin
