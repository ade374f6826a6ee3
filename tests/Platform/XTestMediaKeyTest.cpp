#include "Platform/XTestMediaKey.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>

using namespace tavelin;
using tavelin::test::VirtualDisplay;

namespace {

constexpr xcb_keysym_t audioPlayKeysym = 0x1008FF14; // XF86XK_AudioPlay

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

/// A client that grabs XF86AudioPlay on the root window, as a media player's key listener
/// would, and collects the key events that reach it.
class KeyListener {
public:
    QString start(const QByteArray& display) {
        connection_.reset(xcb_connect(display.constData(), nullptr));
        if (xcb_connection_has_error(connection_.get()) != 0) {
            return QStringLiteral("cannot connect to the display");
        }
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_.get());
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, audioPlayKeysym);
        if (codes != nullptr && codes[0] != XCB_NO_SYMBOL) {
            keycode_ = codes[0];
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
        if (keycode_ == 0) {
            return QStringLiteral("the keyboard map has no XF86AudioPlay");
        }
        const xcb_window_t root =
            xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
        xcb_generic_error_t* error = xcb_request_check(
            connection_.get(),
            xcb_grab_key_checked(connection_.get(), 1, root, XCB_MOD_MASK_ANY, keycode_,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr ? QString() : QStringLiteral("cannot grab XF86AudioPlay");
    }

    xcb_keycode_t keycode() const { return keycode_; }

    struct Event {
        uint8_t type;
        bool synthetic;
        xcb_keycode_t detail;
    };

    /// Waits up to `limitMs` for `count` key events, then takes whatever else has arrived by
    /// a round trip to the server.
    std::vector<Event> collect(size_t count, int limitMs = 5000) {
        std::vector<Event> events;
        const QDeadlineTimer deadline(limitMs);
        while (events.size() < count && !deadline.hasExpired()) {
            if (!take(events)) {
                pollfd descriptor{xcb_get_file_descriptor(connection_.get()), POLLIN, 0};
                ::poll(&descriptor, 1, int(deadline.remainingTime()));
            }
        }
        std::free(xcb_get_input_focus_reply(connection_.get(),
                                            xcb_get_input_focus(connection_.get()), nullptr));
        while (take(events)) {
        }
        return events;
    }

private:
    bool take(std::vector<Event>& events) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_.get());
        if (event == nullptr) {
            return false;
        }
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            events.push_back({type, (event->response_type & 0x80) != 0, key->detail});
        }
        std::free(event);
        return true;
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_keycode_t keycode_ = 0;
};

/// How many files this process has open: a connection is one more.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot).size());
}

/// The sockets this process has open, in order.
QStringList openSockets() {
    QStringList sockets;
    const QDir folder(QStringLiteral("/proc/self/fd"));
    for (const QString& name : folder.entryList(QDir::NoDotAndDotDot | QDir::System)) {
        const QString target = QFile::symLinkTarget(folder.filePath(name));
        if (target.contains(QStringLiteral("socket:"))) {
            sockets << target;
        }
    }
    sockets.sort();
    return sockets;
}

/// Polls `done` every 10 ms for up to 10 s (the background opening takes a moment).
template <typename Predicate> bool waitUntil(Predicate done) {
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class XTestMediaKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
            GTEST_SKIP() << "Xvfb (package xvfb) is not installed";
        }
    }
};

} // namespace

TEST_F(XTestMediaKeyTest, PressesAndReleasesThePlayKeyOnceOverOneKeptConnection) {
    VirtualDisplay display;
    const QString started = display.start();
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    KeyListener listener;
    const QString listening = listener.start(display.name());
    ASSERT_TRUE(listening.isEmpty()) << listening.toStdString();

    XTestMediaKey keys(display.name());
    keys.openNow();
    EXPECT_TRUE(keys.isAvailable());
    // The first fake press moves the server's core keyboard to the XTest device, which tells
    // every client once that the keyboard map changed; the key's code is then learnt again
    // over a fresh connection that replaces the old one. Counted after that has settled.
    const QStringList first = openSockets();
    EXPECT_TRUE(keys.sendPlayPause());
    ASSERT_EQ(listener.collect(2).size(), 2u);
    ASSERT_TRUE(waitUntil([&] {
        keys.isAvailable();
        const QStringList now = openSockets();
        return now != first && now.size() == first.size();
    })) << "the connection is replaced once after the keyboard map changed";
    const int openBefore = openDescriptors();
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(keys.isAvailable());
        EXPECT_TRUE(keys.sendPlayPause());
    }
    EXPECT_EQ(openDescriptors(), openBefore) << "no connection of its own per call";

    const std::vector<KeyListener::Event> events = listener.collect(6);
    ASSERT_EQ(events.size(), 6u);
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, i % 2 == 0 ? XCB_KEY_PRESS : XCB_KEY_RELEASE);
        EXPECT_EQ(events[i].detail, listener.keycode());
        EXPECT_FALSE(events[i].synthetic) << "arrives as a real key event";
    }
}

TEST_F(XTestMediaKeyTest, NotAvailableWithoutADisplayOrWithoutXTest) {
    VirtualDisplay display;
    const QString started = display.start({QStringLiteral("-extension"), QStringLiteral("XTEST")});
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    XTestMediaKey withoutXTest(display.name());
    withoutXTest.openNow();
    EXPECT_FALSE(withoutXTest.isAvailable());
    EXPECT_FALSE(withoutXTest.sendPlayPause());

    // A display that no server serves.
    XTestMediaKey nowhere(QByteArrayLiteral(":4095"));
    nowhere.openNow();
    EXPECT_FALSE(nowhere.isAvailable());
    EXPECT_FALSE(nowhere.sendPlayPause());
}

TEST_F(XTestMediaKeyTest, ADisplayThatGoesAwayIsOpenedAgainInTheBackground) {
    // A number of its own, far above those other tests' servers pick (each takes the lowest
    // free one): once this server goes, another test's could otherwise take its number
    // before it comes back.
    auto display = std::make_unique<VirtualDisplay>();
    QString started;
    for (int attempt = 0; attempt < 8; ++attempt) {
        display = std::make_unique<VirtualDisplay>();
        const qint64 number = 600 + (QCoreApplication::applicationPid() + attempt * 37) % 300;
        started = display->start({}, ":" + QByteArray::number(number));
        if (started.isEmpty()) {
            break;
        }
    }
    ASSERT_TRUE(started.isEmpty()) << started.toStdString();
    const QByteArray name = display->name();
    XTestMediaKey keys(name);
    // Not opened yet: the first check answers at once and opens in the background.
    EXPECT_FALSE(keys.isAvailable());
    ASSERT_TRUE(waitUntil([&] { return keys.isAvailable(); }));

    display.reset();
    ASSERT_TRUE(waitUntil([&] { return !keys.isAvailable(); }));
    EXPECT_FALSE(keys.sendPlayPause());

    // A new server on the same display number is found again.
    VirtualDisplay again;
    const QString restarted = again.start({}, name);
    ASSERT_TRUE(restarted.isEmpty()) << restarted.toStdString();
    ASSERT_TRUE(waitUntil([&] { return keys.isAvailable(); }));
    EXPECT_TRUE(keys.sendPlayPause());
}
