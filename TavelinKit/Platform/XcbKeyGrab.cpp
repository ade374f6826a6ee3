#include "Platform/XcbKeyGrab.h"

#include "Platform/XcbKeycode.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

namespace tavelin {

XcbKeyGrab::XcbKeyGrab(xcb_connection_t* connection) : connection_(connection) {
    if (connection_ != nullptr && xcb_connection_has_error(connection_) == 0) {
        const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        if (screens.rem > 0) {
            root_ = screens.data->root;
        }
    }
}

XcbKeyGrab::~XcbKeyGrab() {
    ungrab();
}

bool XcbKeyGrab::grab(const X11HotKey& key) {
    ungrab();
    if (root_ == 0) {
        return false;
    }
    const std::optional<xcb_keycode_t> keycode = xcbKeycodeOf(connection_, key.keysym);
    if (!keycode) {
        return false;
    }
    const Grabbed wanted{*keycode, key.modifiers};
    // All four requests go out before the first answer is awaited: one round trip.
    xcb_void_cookie_t cookies[4];
    for (int i = 0; i < 4; ++i) {
        cookies[i] = xcb_grab_key_checked(
            connection_, 0, root_,
            static_cast<std::uint16_t>(key.modifiers | X11HotKey::lockVariants[i]), wanted.keycode,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    bool held[4]{};
    bool refused = false;
    for (int i = 0; i < 4; ++i) {
        xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i]);
        held[i] = error == nullptr;
        refused = refused || error != nullptr;
        std::free(error);
    }
    if (refused) {
        // Another client holds the combination (BadAccess): give back the variants this
        // one got, so that nothing half-works.
        release(wanted, held);
        return false;
    }
    grabbed_ = wanted;
    return true;
}

void XcbKeyGrab::ungrab() {
    if (!grabbed_) {
        return;
    }
    const bool all[4]{true, true, true, true};
    release(*grabbed_, all);
    grabbed_.reset();
}

void XcbKeyGrab::release(const Grabbed& grabbed, const bool (&held)[4]) {
    if (xcb_connection_has_error(connection_) != 0) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        if (held[i]) {
            xcb_ungrab_key(
                connection_, grabbed.keycode, root_,
                static_cast<std::uint16_t>(grabbed.modifiers | X11HotKey::lockVariants[i]));
        }
    }
    // One round trip, so the server has let go before this returns: another client that
    // grabs the combination right after must not find it still taken.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

bool XcbKeyGrab::isPress(const void* event) const {
    if (!grabbed_ || event == nullptr) {
        return false;
    }
    const auto* generic = static_cast<const xcb_generic_event_t*>(event);
    if ((generic->response_type & 0x7F) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* press = static_cast<const xcb_key_press_event_t*>(event);
    // Only the modifier bits count, less the lock states the grab covers; the pointer
    // buttons held at the time do not.
    constexpr std::uint16_t modifierBits = 0xFF & ~(X11HotKey::lockMask | X11HotKey::mod2Mask);
    return press->event == root_ && press->detail == grabbed_->keycode &&
           (press->state & modifierBits) == grabbed_->modifiers;
}

} // namespace tavelin
