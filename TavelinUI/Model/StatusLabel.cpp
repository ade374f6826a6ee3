#include "Model/StatusLabel.h"

#include <QCoreApplication>

namespace tavelin {

StatusLabel StatusLabel::make(FreeBudsClient::Status status, const BatteryState& battery,
                              std::optional<ANCMode> mode, bool showBattery) {
    const bool connected = status == FreeBudsClient::Status::connected;
    StatusLabel label;
    if (connected) {
        label.level = battery.summary();
    }
    label.description =
        label.level
            ? QCoreApplication::translate("StatusLabel", "Tavelin, battery %1%").arg(*label.level)
            : QCoreApplication::translate("StatusLabel", "Tavelin");
    label.symbol = menuBarSymbol(connected ? mode : std::nullopt);
    if (showBattery && label.level) {
        label.title = QStringLiteral(" %1%").arg(*label.level);
    }
    return label;
}

} // namespace tavelin
