#include "Platform/XcbKeycode.h"

#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace tavelin {

std::optional<xcb_keycode_t> xcbKeycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    if (symbols == nullptr) {
        return std::nullopt;
    }
    std::optional<xcb_keycode_t> found;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (codes != nullptr && codes[0] != XCB_NO_SYMBOL) {
        found = codes[0];
    }
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return found;
}

} // namespace tavelin
