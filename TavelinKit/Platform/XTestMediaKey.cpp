#include "Platform/XTestMediaKey.h"

#include "Platform/XcbKeycode.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>

namespace tavelin {

namespace {

constexpr xcb_keysym_t audioPlayKeysym = 0x1008FF14; // XF86XK_AudioPlay

std::atomic<XTestMediaKey*> sharedKeys{nullptr};

} // namespace

/// One open connection and what it learnt from the server when it opened.
struct XTestMediaKey::Connection {
    xcb_connection_t* xcb = nullptr;
    bool hasXTest = false;
    std::optional<xcb_keycode_t> keycode;

    ~Connection() {
        if (xcb != nullptr) {
            xcb_disconnect(xcb);
        }
    }

    bool broken() const { return xcb_connection_has_error(xcb) != 0; }

    /// Connects and asks the server about XTest and the key; this waits for the server.
    static std::shared_ptr<Connection> open(const QByteArray& display) {
        auto connection = std::make_shared<Connection>();
        connection->xcb = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (connection->broken()) {
            return nullptr;
        }
        const xcb_query_extension_reply_t* extension =
            xcb_get_extension_data(connection->xcb, &xcb_test_id);
        connection->hasXTest = extension != nullptr && extension->present != 0;
        if (connection->hasXTest) {
            connection->keycode = xcbKeycodeOf(connection->xcb, audioPlayKeysym);
        }
        return connection->broken() ? nullptr : connection;
    }

    /// Takes what the server has sent without waiting: the errors of earlier requests (they
    /// would pile up unread) and the news that the keyboard map changed. True when the key
    /// code must be learnt again.
    bool drain() {
        bool mapChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb)) {
            if ((event->response_type & 0x7F) == XCB_MAPPING_NOTIFY) {
                mapChanged = true;
            }
            std::free(event);
        }
        return mapChanged;
    }
};

XTestMediaKey::XTestMediaKey(QByteArray display) : display_(std::move(display)) {}

XTestMediaKey::~XTestMediaKey() {
    XTestMediaKey* self = this;
    sharedKeys.compare_exchange_strong(self, nullptr);
    if (opener_.joinable()) {
        opener_.join();
    }
}

void XTestMediaKey::openNow() {
    std::shared_ptr<Connection> connection = Connection::open(display_);
    const std::lock_guard<std::mutex> guard(mutex_);
    connection_ = std::move(connection);
}

std::shared_ptr<XTestMediaKey::Connection> XTestMediaKey::usable() {
    if (connection_ && !connection_->broken() && connection_->drain()) {
        // The key may sit elsewhere now; the old connection serves until the new one is
        // there.
        openInBackground();
    }
    if (connection_ && connection_->broken()) {
        connection_.reset();
    }
    if (!connection_) {
        openInBackground();
    }
    return connection_;
}

void XTestMediaKey::openInBackground() {
    if (opening_) {
        return;
    }
    if (opener_.joinable()) {
        // The previous opening has finished (it cleared `opening_` as its last step).
        opener_.join();
    }
    opening_ = true;
    opener_ = std::thread([this] {
        std::shared_ptr<Connection> connection = Connection::open(display_);
        const std::lock_guard<std::mutex> guard(mutex_);
        if (connection || (connection_ && connection_->broken())) {
            connection_ = std::move(connection);
        }
        opening_ = false;
    });
}

bool XTestMediaKey::isAvailable() {
    const std::lock_guard<std::mutex> guard(mutex_);
    const std::shared_ptr<Connection> connection = usable();
    return connection && connection->hasXTest;
}

bool XTestMediaKey::sendPlayPause() {
    const std::lock_guard<std::mutex> guard(mutex_);
    const std::shared_ptr<Connection> connection = usable();
    if (!connection || !connection->hasXTest || !connection->keycode) {
        return false;
    }
    // The release goes with the press in one flush, so no key is left held down. An error
    // of either arrives later and is taken by the next drain.
    xcb_test_fake_input(connection->xcb, XCB_KEY_PRESS, *connection->keycode, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection->xcb, XCB_KEY_RELEASE, *connection->keycode, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    return xcb_flush(connection->xcb) > 0;
}

XTestMediaKey* XTestMediaKey::shared() {
    return sharedKeys.load();
}

void XTestMediaKey::setShared(XTestMediaKey* keys) {
    sharedKeys.store(keys);
}

} // namespace tavelin
