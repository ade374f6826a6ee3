#pragma once

#include "Platform/X11HotKey.h"

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace tavelin {

/// One key combination grabbed on the root window of an X server, so its presses reach
/// this client whichever window has the focus. The grab covers the combination with Caps
/// Lock and Num Lock in every state. The connection is the caller's and must outlive the
/// grab; its events are read by whoever owns it and handed to `isPress`.
class XcbKeyGrab {
public:
    explicit XcbKeyGrab(xcb_connection_t* connection);
    /// Lets go of the combination.
    ~XcbKeyGrab();
    XcbKeyGrab(const XcbKeyGrab&) = delete;
    XcbKeyGrab& operator=(const XcbKeyGrab&) = delete;

    /// Lets go of the current combination and grabs `key`. False, with nothing grabbed,
    /// when another client already holds the combination in any lock state or the
    /// keyboard has no key for it.
    bool grab(const X11HotKey& key);
    void ungrab();

    /// Whether `event`, an xcb_generic_event_t read from the connection, is a press of the
    /// grabbed combination.
    bool isPress(const void* event) const;

private:
    struct Grabbed {
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    void release(const Grabbed& grabbed, const bool (&held)[4]);

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::optional<Grabbed> grabbed_;
};

} // namespace tavelin
