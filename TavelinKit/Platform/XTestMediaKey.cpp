#include "Platform/XTestMediaKey.h"

#include "Platform/XcbKeycode.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tavelin::XTestMediaKey {

namespace {

constexpr xcb_keysym_t audioPlayKeysym = 0x1008FF14; // XF86XK_AudioPlay

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// A connection to the display that offers XTest, or nothing.
Connection openWithXTest(const QByteArray& display) {
    Connection connection(xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr));
    if (!connection || xcb_connection_has_error(connection.get()) != 0) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection.get(), &xcb_test_id);
    if (extension == nullptr || extension->present == 0) {
        return nullptr;
    }
    return connection;
}

bool fake(xcb_connection_t* connection, uint8_t type, xcb_keycode_t keycode) {
    const xcb_void_cookie_t cookie =
        xcb_test_fake_input_checked(connection, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_generic_error_t* error = xcb_request_check(connection, cookie);
    std::free(error);
    return error == nullptr;
}

} // namespace

bool isAvailable(const QByteArray& display) {
    return openWithXTest(display) != nullptr;
}

bool sendPlayPause(const QByteArray& display) {
    const Connection connection = openWithXTest(display);
    if (!connection) {
        return false;
    }
    const std::optional<xcb_keycode_t> keycode = xcbKeycodeOf(connection.get(), audioPlayKeysym);
    if (!keycode) {
        return false;
    }
    // The release follows whatever became of the press, so no key is left held down.
    const bool pressed = fake(connection.get(), XCB_KEY_PRESS, *keycode);
    const bool released = fake(connection.get(), XCB_KEY_RELEASE, *keycode);
    return pressed && released;
}

} // namespace tavelin::XTestMediaKey
