#pragma once

#include <QString>

namespace tavelin {

/// One notification to show at once. `identifier` tells it apart from every other; a
/// later notification never replaces an earlier one.
struct DesktopNotification {
    QString identifier;
    QString title;
    QString body;

    bool operator==(const DesktopNotification&) const = default;
};

} // namespace tavelin
