#pragma once

#include "Link/ANCMode.h"

#include <chrono>
#include <optional>

namespace tavelin {

/// One click on the tray item: which button, and whether Alt was held (the desktop's
/// counterpart of an Option-click).
struct TrayClick {
    enum class Button { primary, secondary };

    Button button = Button::primary;
    bool alt = false;

    /// What a click does.
    enum class Action {
        /// Switch noise control between cancelling and awareness; the panel stays as it is.
        quickToggle,
        showPanel,
        hidePanel,
        /// The panel was hidden a moment ago, most likely by this very click taking the
        /// focus away from it: it stays hidden instead of coming straight back.
        stayHidden,
    };

    /// How soon after hiding a click may show the panel again.
    static constexpr std::chrono::milliseconds reopenGuard{250};

    /// The action for this click, given whether the panel is shown and how long ago it was
    /// last hidden.
    Action action(bool panelVisible, std::chrono::milliseconds sinceHidden) const;

    /// The mode a quick toggle sets: awareness from cancelling, cancelling from off or
    /// awareness; nothing while the earbuds are not connected or their mode is not known.
    static std::optional<ANCMode> quickToggleTarget(bool connected, std::optional<ANCMode> mode);
};

} // namespace tavelin
