#pragma once

#include "Model/StatusLabel.h"

#include <QColor>
#include <QIcon>
#include <QImage>

namespace tavelin {

/// Draws the tray item's icon: a single-colour symbolic icon, as trays expect, in the ink
/// of the desktop's panel text so it follows a light or a dark tray. A tray shows only an
/// icon, so the battery level goes into it as a gauge beside the symbol: a small upright
/// battery whose fill rises with the level, which still reads at 16 pixels where digits
/// would not. Without a level (or with the level hidden) the symbol fills the icon.
struct TrayIconPainter {
    /// The sizes drawn one by one, so each is sharp: the usual tray sizes, and larger ones
    /// for trays that scale.
    static constexpr int sizes[] = {16, 22, 24, 32, 48, 64};

    static QImage paint(const StatusLabel& label, int pixels, const QColor& ink);
    /// Every size in `ink`; the icon is marked as a mask, so trays that recolour symbolic
    /// icons may do so.
    static QIcon icon(const StatusLabel& label, const QColor& ink);
    /// The ink of the desktop's panels now: the application palette's window text.
    static QColor desktopInk();
};

} // namespace tavelin
