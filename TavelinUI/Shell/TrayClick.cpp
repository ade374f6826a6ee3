#include "Shell/TrayClick.h"

namespace tavelin {

TrayClick::Action TrayClick::action(bool panelVisible,
                                    std::chrono::milliseconds sinceHidden) const {
    if (button == Button::secondary || alt) {
        return Action::quickToggle;
    }
    if (panelVisible) {
        return Action::hidePanel;
    }
    return sinceHidden < reopenGuard ? Action::stayHidden : Action::showPanel;
}

std::optional<ANCMode> TrayClick::quickToggleTarget(bool connected, std::optional<ANCMode> mode) {
    if (!connected || !mode) {
        return std::nullopt;
    }
    return quickToggled(*mode);
}

} // namespace tavelin
