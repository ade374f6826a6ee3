#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace tavelin {

/// Where the panel goes under the tray item and how it follows its content's size. Screen
/// coordinates grow downwards; `visible` is the usable area of the screen the tray item is
/// on (none when there is no screen at all).
struct PanelPlacement {
    /// Between the tray item and the panel.
    static constexpr qreal gap = 6;
    /// The least distance from the visible area's left and right edges.
    static constexpr qreal margin = 8;
    /// Size changes this small in both dimensions leave the panel where it is.
    static constexpr qreal tolerance = 0.5;

    /// The top-left corner of a panel of `size` for a tray item at `anchor` (or the pointer,
    /// as an empty rectangle). Horizontally it is centred on the anchor and kept `margin` away
    /// from the visible area's edges; when the area is narrower than the panel the right
    /// bound wins. Vertically it sits `gap` below the anchor; a tray at the bottom of the
    /// screen leaves no room there, so then it sits `gap` above the anchor, and when it fits
    /// on neither side it is pushed into the visible area. Without an area nothing is
    /// clamped.
    static QPointF origin(const QRectF& anchor, const QSizeF& size,
                          const std::optional<QRectF>& visible);

    /// The panel's frame after its content asks for `content`: nothing when the change is
    /// ignored (a dimension not above zero, or both within `tolerance` of the frame).
    /// Otherwise the top-left corner stays and the panel grows or shrinks downwards; only a
    /// bottom edge that would leave the visible area moves the panel up, as far as needed.
    static std::optional<QRectF> resized(const QRectF& frame, const QSizeF& content,
                                         const std::optional<QRectF>& visible);
};

} // namespace tavelin
