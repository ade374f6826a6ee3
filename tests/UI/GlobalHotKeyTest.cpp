#include "Shell/GlobalHotKey.h"
#include "Platform/XcbKeyGrab.h"
#include "Shell/X11HotKeyBackend.h"
#include "support/VirtualDisplay.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

using namespace tavelin;
using namespace tavelin::test;

namespace {

const HotKeySpec controlOptionN{45, HotKeySpec::controlMask | HotKeySpec::optionMask};
const HotKeySpec commandShiftM{46, HotKeySpec::commandMask | HotKeySpec::shiftMask};

/// What the hot key asked of its back end, and the presses a test makes.
struct BackendLog {
    int listens = 0;
    std::vector<HotKeySpec> grabs;
    int ungrabs = 0;
    std::optional<HotKeySpec> held;
    std::vector<HotKeySpec> refused;
    std::function<void()> onPress;

    void press() const {
        if (held && onPress) {
            onPress();
        }
    }
};

class FakeBackend final : public HotKeyBackend {
public:
    explicit FakeBackend(std::shared_ptr<BackendLog> log) : log_(std::move(log)) {}
    void listen(std::function<void()> onPress) override {
        ++log_->listens;
        log_->onPress = std::move(onPress);
    }
    bool grab(const HotKeySpec& spec) override {
        log_->grabs.push_back(spec);
        if (std::find(log_->refused.begin(), log_->refused.end(), spec) != log_->refused.end()) {
            return false;
        }
        log_->held = spec;
        return true;
    }
    void ungrab() override {
        ++log_->ungrabs;
        log_->held.reset();
    }

private:
    std::shared_ptr<BackendLog> log_;
};

class GlobalHotKeyTest : public ::testing::Test {
protected:
    std::shared_ptr<BackendLog> log = std::make_shared<BackendLog>();
    std::unique_ptr<GlobalHotKey> hotKey =
        std::make_unique<GlobalHotKey>(std::make_unique<FakeBackend>(log));
};

} // namespace

TEST_F(GlobalHotKeyTest, RegistersChangesAndClearsTheCombination) {
    // Nothing to clear: no listening starts.
    EXPECT_TRUE(hotKey->setHotKey(std::nullopt));
    EXPECT_EQ(log->listens, 0);
    EXPECT_TRUE(log->grabs.empty());

    EXPECT_TRUE(hotKey->setHotKey(controlOptionN));
    EXPECT_EQ(log->listens, 1);
    EXPECT_EQ(log->held, controlOptionN);
    EXPECT_EQ(hotKey->registered(), controlOptionN);

    // The same combination again touches nothing.
    EXPECT_TRUE(hotKey->setHotKey(controlOptionN));
    EXPECT_EQ(log->grabs.size(), 1u);
    EXPECT_EQ(log->ungrabs, 0);

    EXPECT_TRUE(hotKey->setHotKey(commandShiftM));
    EXPECT_EQ(log->ungrabs, 1);
    EXPECT_EQ(log->held, commandShiftM);

    EXPECT_TRUE(hotKey->setHotKey(std::nullopt));
    EXPECT_EQ(log->ungrabs, 2);
    EXPECT_EQ(log->held, std::nullopt);
    EXPECT_EQ(hotKey->registered(), std::nullopt);

    // Listening, once started, is not started again.
    EXPECT_TRUE(hotKey->setHotKey(controlOptionN));
    EXPECT_EQ(log->listens, 1);
}

TEST_F(GlobalHotKeyTest, ARefusedCombinationLeavesNoneRegistered) {
    log->refused = {commandShiftM};
    ASSERT_TRUE(hotKey->setHotKey(controlOptionN));

    EXPECT_FALSE(hotKey->setHotKey(commandShiftM));
    EXPECT_EQ(log->held, std::nullopt) << "the earlier combination is not restored";
    EXPECT_EQ(hotKey->registered(), std::nullopt);

    // Asked again, it is tried again; clearing afterwards has nothing to let go of.
    EXPECT_FALSE(hotKey->setHotKey(commandShiftM));
    EXPECT_EQ(log->grabs.size(), 3u);
    const int ungrabs = log->ungrabs;
    EXPECT_TRUE(hotKey->setHotKey(std::nullopt));
    EXPECT_EQ(log->ungrabs, ungrabs);
}

TEST_F(GlobalHotKeyTest, ListeningStartsEvenWhenTheFirstCombinationIsRefused) {
    log->refused = {controlOptionN};
    EXPECT_FALSE(hotKey->setHotKey(controlOptionN));
    EXPECT_EQ(log->listens, 1);
    EXPECT_TRUE(hotKey->setHotKey(commandShiftM));
    EXPECT_EQ(log->listens, 1);
}

TEST_F(GlobalHotKeyTest, APressIsSignalledOnceAfterItsEventIsHandled) {
    QSignalSpy pressed(hotKey.get(), &GlobalHotKey::pressed);
    ASSERT_TRUE(hotKey->setHotKey(controlOptionN));

    log->press();
    EXPECT_EQ(pressed.count(), 0) << "not inside the key event's dispatch";
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 1);

    log->press();
    log->press();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 3);

    // A press still on its way when the hot key goes is dropped.
    log->press();
    hotKey.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(pressed.count(), 3);
}

TEST_F(GlobalHotKeyTest, GoingAwayLetsGoOfTheCombination) {
    ASSERT_TRUE(hotKey->setHotKey(controlOptionN));
    hotKey.reset();
    EXPECT_EQ(log->held, std::nullopt);

    // With nothing registered there is nothing to let go of.
    auto other = std::make_unique<GlobalHotKey>(std::make_unique<FakeBackend>(log));
    const int ungrabs = log->ungrabs;
    other.reset();
    EXPECT_EQ(log->ungrabs, ungrabs);
}

TEST(GlobalHotKeyPlatform, WithoutX11EveryCombinationIsRefused) {
    // The view tests run on the offscreen platform, which has no desktop-wide keys.
    ASSERT_NE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    GlobalHotKey hotKey;
    EXPECT_FALSE(hotKey.setHotKey(controlOptionN));
    EXPECT_TRUE(hotKey.setHotKey(std::nullopt));
}

namespace {

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

/// Hands everything that has reached `connection` to the application's native event
/// filters, as Qt does with the events of its own X connection, then lets queued calls run.
void dispatchXEvents(xcb_connection_t* connection) {
    // A round trip first: what xdotool (which syncs before it exits) caused is then queued.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event,
                                                                &result);
        std::free(event);
    }
    QCoreApplication::processEvents();
}

} // namespace

TEST(GlobalHotKeyOnX11, TheTypedCombinationIsSignalledAndATakenOneRefused) {
    const QString missing = missingDisplayTools();
    if (!missing.isEmpty()) {
        GTEST_SKIP() << missing.toStdString();
    }
    VirtualDisplay display;
    const QString error = display.start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Connection ours(xcb_connect(display.name().constData(), nullptr));
    const Connection theirs(xcb_connect(display.name().constData(), nullptr));
    ASSERT_EQ(xcb_connection_has_error(ours.get()), 0);
    ASSERT_EQ(xcb_connection_has_error(theirs.get()), 0);

    GlobalHotKey hotKey(std::make_unique<X11HotKeyBackend>(ours.get()));
    QSignalSpy pressed(&hotKey, &GlobalHotKey::pressed);
    const std::optional<HotKeySpec> spec = HotKeySpec::parse(QStringLiteral("ctrl+option+n"));
    ASSERT_TRUE(spec);
    ASSERT_TRUE(hotKey.setHotKey(spec));

    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")}));
    dispatchXEvents(ours.get());
    EXPECT_EQ(pressed.count(), 1);

    // Another program holds ctrl+option+m: refused, and ctrl+option+n no longer works.
    XcbKeyGrab taken(theirs.get());
    ASSERT_TRUE(taken.grab(X11HotKey{'m', X11HotKey::controlMask | X11HotKey::mod1Mask}));
    EXPECT_FALSE(hotKey.setHotKey(HotKeySpec::parse(QStringLiteral("ctrl+option+m"))));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")}));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+m")}));
    dispatchXEvents(ours.get());
    EXPECT_EQ(pressed.count(), 1);

    // Back to the first combination.
    EXPECT_TRUE(hotKey.setHotKey(spec));
    ASSERT_TRUE(display.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+n")}));
    dispatchXEvents(ours.get());
    EXPECT_EQ(pressed.count(), 2);
}
