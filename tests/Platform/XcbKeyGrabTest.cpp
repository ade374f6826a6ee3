#include "Platform/XcbKeyGrab.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const X11HotKey controlAltN{'n', X11HotKey::controlMask | X11HotKey::mod1Mask};

struct GrabDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using GrabConnection = std::unique_ptr<xcb_connection_t, GrabDisconnect>;

struct Seen {
    int presses = 0;   // presses of the grabbed combination
    int keyEvents = 0; // key events of any kind
};

/// Everything that has reached `connection`. A round trip first: whatever the server did
/// for a client that has finished (xdotool syncs before it exits) is then in the queue.
Seen drain(xcb_connection_t* connection, const XcbKeyGrab& grab) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    Seen seen;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        const int type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            ++seen.keyEvents;
        }
        if (grab.isPress(event)) {
            ++seen.presses;
        }
        std::free(event);
    }
    return seen;
}

class XcbKeyGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = missingDisplayTools();
        if (!missing.isEmpty()) {
            GTEST_SKIP() << missing.toStdString();
        }
        const QString error = display.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    GrabConnection connect() {
        GrabConnection connection(xcb_connect(display.name().constData(), nullptr));
        EXPECT_EQ(xcb_connection_has_error(connection.get()), 0);
        return connection;
    }

    bool type(const char* keys) {
        return display.xdotool({QStringLiteral("key"), QString::fromLatin1(keys)});
    }

    VirtualDisplay display;
};

} // namespace

TEST_F(XcbKeyGrabTest, SeesEachPressOfTheCombinationAndNothingElse) {
    const GrabConnection connection = connect();
    XcbKeyGrab grab(connection.get());
    ASSERT_TRUE(grab.grab(controlAltN));

    ASSERT_TRUE(type("ctrl+alt+n"));
    Seen seen = drain(connection.get(), grab);
    EXPECT_EQ(seen.presses, 1);
    EXPECT_GE(seen.keyEvents, 2) << "the release reaches the grab too, and does not count";

    ASSERT_TRUE(type("ctrl+alt+n"));
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(connection.get(), grab).presses, 2);

    // Other combinations of the same key are not grabbed and never arrive.
    for (const char* other : {"n", "ctrl+n", "alt+n", "ctrl+alt+shift+n", "ctrl+alt+m"}) {
        ASSERT_TRUE(type(other));
        seen = drain(connection.get(), grab);
        EXPECT_EQ(seen.presses, 0) << other;
        EXPECT_EQ(seen.keyEvents, 0) << other;
    }
}

TEST_F(XcbKeyGrabTest, WorksWithCapsLockAndNumLockOn) {
    const GrabConnection connection = connect();
    XcbKeyGrab grab(connection.get());
    ASSERT_TRUE(grab.grab(controlAltN));

    ASSERT_TRUE(type("Num_Lock"));
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(connection.get(), grab).presses, 1) << "Num Lock on";
    ASSERT_TRUE(type("Caps_Lock"));
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(connection.get(), grab).presses, 1) << "both on";
    ASSERT_TRUE(type("Num_Lock"));
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(connection.get(), grab).presses, 1) << "Caps Lock on";
    ASSERT_TRUE(type("Caps_Lock"));
}

TEST_F(XcbKeyGrabTest, RefusedWhileAnotherClientHoldsTheCombination) {
    const GrabConnection first = connect();
    const GrabConnection second = connect();
    const GrabConnection third = connect();
    auto holder = std::make_unique<XcbKeyGrab>(first.get());
    ASSERT_TRUE(holder->grab(controlAltN));

    XcbKeyGrab refused(second.get());
    EXPECT_FALSE(refused.grab(controlAltN));
    // The press still goes to the holder, and the refused grab claims none.
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(first.get(), *holder).presses, 1);
    EXPECT_EQ(drain(second.get(), refused).presses, 0);

    // A combination taken by someone else in one lock state only is refused as well.
    auto capsHolder = std::make_unique<XcbKeyGrab>(third.get());
    ASSERT_TRUE(capsHolder->grab(X11HotKey{'m', X11HotKey::controlMask | X11HotKey::lockMask}));
    EXPECT_FALSE(refused.grab(X11HotKey{'m', X11HotKey::controlMask}));

    // Nothing of the refused attempts stayed grabbed: once the holders let go, another
    // client gets both combinations in every lock state.
    holder.reset();
    capsHolder.reset();
    const GrabConnection fourth = connect();
    XcbKeyGrab next(fourth.get());
    EXPECT_TRUE(next.grab(controlAltN));
    EXPECT_TRUE(next.grab(X11HotKey{'m', X11HotKey::controlMask}));
}

TEST_F(XcbKeyGrabTest, LettingGoFreesTheCombinationForOthers) {
    const GrabConnection first = connect();
    const GrabConnection second = connect();
    XcbKeyGrab grab(first.get());
    XcbKeyGrab other(second.get());

    ASSERT_TRUE(grab.grab(controlAltN));
    grab.ungrab();
    EXPECT_TRUE(other.grab(controlAltN));
    ASSERT_TRUE(type("ctrl+alt+n"));
    EXPECT_EQ(drain(first.get(), grab).keyEvents, 0);
    EXPECT_EQ(drain(second.get(), other).presses, 1);

    // Grabbing another combination lets go of the one before.
    ASSERT_TRUE(other.grab(X11HotKey{'m', X11HotKey::controlMask}));
    EXPECT_TRUE(grab.grab(controlAltN));
}
