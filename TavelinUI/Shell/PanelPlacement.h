#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tavelin {

/// Where the panel goes beside the tray item and how it follows its content's size. Screen
/// coordinates grow downwards; `visible` is the usable area of the screen the tray item is
/// on (none when there is no screen at all).
///
/// A tray sits on one edge of the screen. The panel opens on the side of the item away from
/// that edge, `gap` from the item, so it never covers the item, and when its content grows
/// or shrinks the panel's edge next to the item stays where it is.
struct PanelPlacement {
    /// The screen edge a tray sits on.
    enum class Edge {
        top,
        bottom,
        left,
        right,
    };

    /// Between the tray item and the panel.
    static constexpr qreal gap = 6;
    /// The least distance from the visible area's edges along the tray.
    static constexpr qreal margin = 8;
    /// Size changes this small in both dimensions leave the panel where it is.
    static constexpr qreal tolerance = 0.5;

    /// The edge of the tray holding an item at `anchor`: the side of the visible area the
    /// anchor lies beyond (a tray's own strip is outside the usable area), else the nearest
    /// side; the top without an area.
    static Edge trayEdge(const QRectF& anchor, const std::optional<QRectF>& visible);

    /// The top-left corner of a panel of `size` for a tray item at `anchor` (or the pointer,
    /// as an empty rectangle) on a tray at `edge`. Along the tray it is centred on the anchor
    /// and kept `margin` away from the visible area's ends (when the area is too small the
    /// far end wins); across the tray it sits `gap` beyond the anchor, pushed back inside
    /// the visible area only when it would leave it. Without an area nothing is clamped.
    static QPointF origin(const QRectF& anchor, const QSizeF& size, Edge edge,
                          const std::optional<QRectF>& visible);
    static QPointF origin(const QRectF& anchor, const QSizeF& size,
                          const std::optional<QRectF>& visible) {
        return origin(anchor, size, trayEdge(anchor, visible), visible);
    }

    /// The panel's frame after its content asks for `content`: nothing when the change is
    /// ignored (a dimension not above zero, or both within `tolerance` of the frame).
    /// Otherwise the edge facing the tray at `edge` stays and the panel grows or shrinks
    /// away from it; only an edge that would leave the visible area moves the panel back,
    /// as far as needed.
    static std::optional<QRectF> resized(const QRectF& frame, const QSizeF& content, Edge edge,
                                         const std::optional<QRectF>& visible);
};

} // namespace tavelin
