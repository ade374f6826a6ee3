#pragma once

#include "Model/StatusLabel.h"

#include <QIcon>
#include <QImage>

namespace tavelin {

/// Draws the tray item's icon. A tray shows only an icon, so the battery level goes into
/// it: the symbol above the level's text on a dark rounded badge, which reads on light and
/// dark panels alike; without a level (or with the level hidden) the symbol fills the badge.
struct TrayIconPainter {
    /// The side of the icon's square; trays scale it down to their own size.
    static constexpr int side = 64;

    static QImage paint(const StatusLabel& label, int pixels = side);
    static QIcon icon(const StatusLabel& label);
};

} // namespace tavelin
