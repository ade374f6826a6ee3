#pragma once

#include "Client/FreeBudsClient.h"
#include "Link/ANCMode.h"
#include "Link/BatteryState.h"

#include <QString>

#include <optional>

namespace tavelin {

/// What the tray item shows for the client's state: the battery level it carries, the
/// symbol, the description (the tray's tooltip and accessible name) and the text beside the
/// symbol.
struct StatusLabel {
    /// The battery summary while connected; nothing otherwise.
    std::optional<int> level;
    /// "Tavelin, battery 83%" with a level, else "Tavelin".
    QString description;
    /// "ear.badge.waveform" while connected in awareness, else "earbuds".
    QString symbol;
    /// A blank, the level and a percent sign (" 83%"); empty when there is no level or the
    /// user hid the level.
    QString title;

    static StatusLabel make(FreeBudsClient::Status status, const BatteryState& battery,
                            std::optional<ANCMode> mode, bool showBattery);

    bool operator==(const StatusLabel&) const = default;
};

} // namespace tavelin
