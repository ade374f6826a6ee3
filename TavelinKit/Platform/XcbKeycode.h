#pragma once

#include <xcb/xcb.h>

#include <optional>

namespace tavelin {

/// The first key code that types this key symbol in the server's current keyboard map.
std::optional<xcb_keycode_t> xcbKeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym);

} // namespace tavelin
