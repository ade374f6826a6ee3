#include "Shell/MenuBarController.h"
#include "Model/ClientModel.h"
#include "Shell/QmlViewMaker.h"
#include "Shell/UrlRouter.h"
#include "support/ClientHarness.h"
#include "support/FakeUpdateServer.h"
#include "support/QmlHarness.h"
#include "support/QmlTestEnvironment.h"
#include "support/TaskRunner.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

class FakeTray final : public TrayItem {
public:
    bool available = true;
    QRect frame{600, 0, 24, 24};
    QIcon icon;
    QString toolTip;
    int iconChanges = 0;
    bool shown = false;

    bool isAvailable() const override { return available; }
    void show() override { shown = true; }
    void setIcon(const QIcon& newIcon) override {
        icon = newIcon;
        ++iconChanges;
    }
    void setToolTip(const QString& text) override { toolTip = text; }
    QRect geometry() const override { return frame; }

    void click(TrayClick::Button button = TrayClick::Button::primary, bool alt = false) {
        emit clicked(TrayClick{button, alt});
    }
};

/// What the hot key's back end was asked; shared, since the hot key owns its back end.
struct HotKeyRecord {
    std::function<void()> onPress;
    /// Each grab, and nothing for each release.
    std::vector<std::optional<HotKeySpec>> calls;
    bool refuse = false;
};

class FakeHotKeyBackend final : public HotKeyBackend {
public:
    explicit FakeHotKeyBackend(std::shared_ptr<HotKeyRecord> record) : record_(std::move(record)) {}
    void listen(std::function<void()> onPress) override { record_->onPress = std::move(onPress); }
    bool grab(const HotKeySpec& spec) override {
        record_->calls.emplace_back(spec);
        return !record_->refuse;
    }
    void ungrab() override { record_->calls.emplace_back(std::nullopt); }

private:
    std::shared_ptr<HotKeyRecord> record_;
};

// Panel content whose size a test can change, with the panel body's two requests.
const char* const testContent = R"QML(
import QtQuick
Item {
    objectName: "testContent"
    implicitWidth: 340
    implicitHeight: 200
    signal openSettings(string page)
    signal quitRequested()
}
)QML";

class MenuBarControllerTest : public ::testing::Test {
protected:
    MenuBarController& make(bool startClient = false, bool realContent = false) {
        QFile file(dir.filePath(QStringLiteral("Content.qml")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testContent);
        file.close();

        auto fakeTray = std::make_unique<FakeTray>();
        fakeTray->available = trayAvailable;
        tray = fakeTray.get();
        MenuBarController::Backends backends;
        backends.tray = std::move(fakeTray);
        backends.hotKey =
            std::make_unique<GlobalHotKey>(std::make_unique<FakeHotKeyBackend>(hotKeys));
        backends.batteryNotifier = std::make_unique<BatteryNotifier>(
            earbuds.settings, [this](const DesktopNotification& n) { posted.push_back(n); });
        MenuBarController::Options options;
        options.startClient = startClient;
        options.settings = earbuds.settings;
        if (!realContent) {
            options.panelContent = QUrl::fromLocalFile(file.fileName());
        }
        options.settingsContent = QUrl(QStringLiteral("qrc:/qt/qml/TavelinUI/SettingsView.qml"));
        options.pointer = [this] { return pointer; };
        options.views = views;
        if (!earbuds.client) {
            earbuds.make();
        }
        controller = std::make_unique<MenuBarController>(*earbuds.client, earbuds.clock,
                                                         std::move(backends), std::move(options));
        QmlHarness::settle();
        return *controller;
    }

    /// Connected in noise cancelling, after the first read round.
    MenuBarController& makeConnected() {
        earbuds.connected();
        return make();
    }

    QQuickWindow* panel() const { return qobject_cast<QQuickWindow*>(controller->panelWindow()); }
    QQuickItem* content() const {
        auto* loader = panel()->findChild<QObject*>(QStringLiteral("panelContent"));
        return loader != nullptr ? loader->property("item").value<QQuickItem*>() : nullptr;
    }
    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    void advance(std::chrono::milliseconds d) {
        earbuds.clock.advance(d);
        QmlHarness::settle();
    }

    // The offscreen platform cannot shape or raise windows and says so; the shape is still
    // kept by the window, where the tests read it.
    QmlTestEnvironment::ExpectedWarnings noMasks{
        QStringLiteral("does not support setting window masks")};
    QmlTestEnvironment::ExpectedWarnings noRaise{QStringLiteral("does not support raise")};

    QTemporaryDir dir;
    ClientHarness earbuds;
    bool trayAvailable = true;
    ViewMaker::Factory views = QmlViewMaker::factory();
    QPoint pointer{100, 300};
    FakeTray* tray = nullptr;
    std::shared_ptr<HotKeyRecord> hotKeys = std::make_shared<HotKeyRecord>();
    std::vector<DesktopNotification> posted;
    std::unique_ptr<MenuBarController> controller;
};

} // namespace

TEST_F(MenuBarControllerTest, TheTrayItemFollowsTheClientAndTheSettings) {
    make();
    EXPECT_TRUE(tray->shown);
    EXPECT_EQ(tray->toolTip, QStringLiteral("Tavelin"));
    EXPECT_FALSE(tray->icon.isNull());
    EXPECT_EQ(panel(), nullptr) << "with a tray the panel waits for a click, and is made then";
    EXPECT_EQ(controller->engine(), nullptr) << "and so are the views";

    earbuds.client->start();
    advance(3s);
    EXPECT_EQ(tray->toolTip, QStringLiteral("Tavelin, battery 76%"));
    EXPECT_EQ(controller->label().title, QStringLiteral(" 76%"));
    EXPECT_EQ(controller->label().symbol, QStringLiteral("earbuds"));

    const int icons = tray->iconChanges;
    earbuds.settings->setValue(MenuBarController::showBatteryKey, false);
    EXPECT_EQ(controller->label().title, QString());
    EXPECT_EQ(tray->iconChanges, icons + 1) << "the icon is drawn again without the level";
    earbuds.settings->setValue(QStringLiteral("neonColorHex"), QStringLiteral("#FF0000"));
    EXPECT_EQ(tray->iconChanges, icons + 1) << "an unrelated setting leaves the icon alone";

    earbuds.client->setANCMode(ANCMode::awareness);
    EXPECT_EQ(controller->label().symbol, QStringLiteral("ear.badge.waveform"));
}

// A single-colour icon in the desktop's text colour, drawn again when the desktop switches
// between light and dark.
TEST_F(MenuBarControllerTest, TheTrayIconTakesTheDesktopsInk) {
    make();
    const auto inkOf = [this] {
        const QImage image = tray->icon.pixmap(QSize(22, 22)).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 255) {
                    return c.rgb();
                }
            }
        }
        return QRgb{0};
    };
    EXPECT_TRUE(tray->icon.isMask());
    const QPalette saved = QGuiApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    const int icons = tray->iconChanges;
    QGuiApplication::setPalette(dark);
    QCoreApplication::processEvents();
    EXPECT_GT(tray->iconChanges, icons);
    EXPECT_EQ(inkOf(), QColor(0xee, 0xee, 0xee).rgb());
    QGuiApplication::setPalette(saved);
    QCoreApplication::processEvents();
    EXPECT_EQ(inkOf(), saved.color(QPalette::Active, QPalette::WindowText).rgb());
}

TEST_F(MenuBarControllerTest, TheNotifierSeesEveryBatteryReading) {
    makeConnected();
    EXPECT_TRUE(posted.empty());
    earbuds.earbuds.state().battery.left = 9;
    earbuds.earbuds.sendBatteryReport();
    advance(100ms);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_TRUE(posted[0].identifier.startsWith(QStringLiteral("battery-")));
    EXPECT_EQ(tray->toolTip, QStringLiteral("Tavelin, battery 9%"));
}

TEST_F(MenuBarControllerTest, ClicksShowAndHideThePanelWithTheReopenGuard) {
    makeConnected();
    earbuds.earbuds.clearReceived();
    tray->click();
    EXPECT_TRUE(controller->isPanelVisible());
    advance(1s);
    EXPECT_FALSE(earbuds.earbuds.received().empty()) << "the panel asks for a short read";

    tray->click();
    EXPECT_FALSE(controller->isPanelVisible());
    advance(100ms);
    tray->click();
    EXPECT_FALSE(controller->isPanelVisible()) << "too soon after hiding";
    advance(200ms);
    tray->click();
    EXPECT_TRUE(controller->isPanelVisible());
}

TEST_F(MenuBarControllerTest, SecondaryAndAltClicksSwitchNoiseControlInstead) {
    makeConnected();
    ASSERT_EQ(earbuds.client->anc().mode, ANCMode::cancellation);
    tray->click(TrayClick::Button::secondary);
    EXPECT_EQ(earbuds.client->anc().mode, ANCMode::awareness);
    EXPECT_FALSE(controller->isPanelVisible());
    tray->click(TrayClick::Button::primary, true);
    EXPECT_EQ(earbuds.client->anc().mode, ANCMode::cancellation);
    EXPECT_FALSE(controller->isPanelVisible());
    advance(1s);
    EXPECT_EQ(earbuds.earbuds.state().anc.mode, ANCMode::cancellation);
}

TEST_F(MenuBarControllerTest, QuickToggleDoesNothingWhileDisconnected) {
    make();
    tray->click(TrayClick::Button::secondary);
    EXPECT_FALSE(earbuds.client->anc().mode.has_value());
    EXPECT_FALSE(controller->isPanelVisible());
}

TEST_F(MenuBarControllerTest, ThePanelDropsUnderTheTrayItemAndKeepsItsTopEdge) {
    make();
    const QRect area = screenArea();
    tray->frame = QRect(area.center().x() - 12, area.top(), 24, 24);
    tray->click();
    ASSERT_TRUE(controller->isPanelVisible());
    EXPECT_EQ(controller->panelFrame(),
              QRect(area.center().x() - 170, area.top() + 24 + 6, 340, 200));
    EXPECT_TRUE(panel()->flags().testFlag(Qt::FramelessWindowHint));

    content()->setProperty("implicitHeight", 240);
    EXPECT_EQ(controller->panelFrame(), QRect(area.center().x() - 170, area.top() + 30, 340, 240))
        << "grew downwards";
    content()->setProperty("implicitHeight", 240.3);
    EXPECT_EQ(controller->panelFrame().height(), 240) << "a fraction of a point moves nothing";

    // Rounded: the corner pixel is cut away, the edge's middle is not.
    EXPECT_FALSE(panel()->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(panel()->mask().contains(QPoint(170, 0)));
    EXPECT_TRUE(panel()->mask().contains(QPoint(170, 239)));
    EXPECT_EQ(panel()->mask().boundingRect(), QRect(0, 0, 340, 240));
}

TEST_F(MenuBarControllerTest, ThePanelStaysOnScreenAndUsesThePointerWithoutATrayFrame) {
    make();
    const QRect area = screenArea();
    tray->frame = QRect(area.right() - 10, area.top(), 24, 24);
    tray->click();
    EXPECT_EQ(controller->panelFrame().right(), area.right() - 8);
    controller->hidePanel();

    advance(1s);
    tray->frame = QRect();
    pointer = QPoint(area.left() + 200, area.top() + 50);
    tray->click();
    EXPECT_EQ(controller->panelFrame().topLeft(), QPoint(area.left() + 30, area.top() + 56));
}

TEST_F(MenuBarControllerTest, EscapeCloseAndFocusLossHideThePanel) {
    make();
    tray->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    QTest::keyClick(panel(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isPanelVisible());

    advance(1s);
    tray->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    QTest::keyClick(panel(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(controller->isPanelVisible());

    advance(1s);
    tray->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));
    QWindow elsewhere;
    elsewhere.setGeometry(0, 0, 50, 50);
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_FALSE(controller->isPanelVisible()) << "a click elsewhere takes the focus away";
    tray->click();
    EXPECT_FALSE(controller->isPanelVisible())
        << "the click that took the focus does not reopen it";
}

TEST_F(MenuBarControllerTest, WithoutATrayThePanelIsAnOrdinaryWindowShownAtStart) {
    trayAvailable = false;
    make();
    ASSERT_TRUE(controller->isPanelVisible());
    EXPECT_TRUE(controller->isPanelFramed());
    EXPECT_FALSE(panel()->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(panel()->mask().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel()));

    QTest::keyClick(panel(), Qt::Key_Escape);
    EXPECT_TRUE(controller->isPanelVisible()) << "an ordinary window stays on Escape";
    QWindow elsewhere;
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_TRUE(controller->isPanelVisible()) << "and when another window takes the focus";

    panel()->close();
    EXPECT_FALSE(controller->isPanelVisible());
    controller->showPanel();
    EXPECT_TRUE(controller->isPanelVisible()) << "another start of the program shows it again";
}

TEST_F(MenuBarControllerTest, GlassChromeIsBuiltOnlyWhenTheChoiceChanges) {
    make();
    EXPECT_EQ(controller->panelIsGlass(), std::nullopt) << "no panel yet";
    earbuds.settings->setValue(QStringLiteral("appTheme"), QStringLiteral("gold"));
    controller->showPanel();
    controller->hidePanel();
    EXPECT_EQ(controller->panelIsGlass(), false) << "a panel made later has the chosen chrome";
    EXPECT_EQ(panel()->property("cornerRadius").toReal(), 14.0);
    earbuds.settings->setValue(QStringLiteral("appTheme"), QStringLiteral("black"));
    EXPECT_EQ(panel()->property("cornerRadius").toReal(), 14.0);
    EXPECT_EQ(controller->settingsIsGlass(), std::nullopt) << "no settings window yet";

    controller->showSettings();
    EXPECT_EQ(controller->settingsIsGlass(), false);
    earbuds.settings->setValue(QStringLiteral("appTheme"), QStringLiteral("glass"));
    EXPECT_EQ(controller->panelIsGlass(), true);
    EXPECT_EQ(panel()->property("glass").toBool(), true);
    EXPECT_EQ(panel()->property("cornerRadius").toReal(), 24.0);
    EXPECT_EQ(controller->settingsIsGlass(), true);
    EXPECT_EQ(controller->settingsWindow()->property("glass").toBool(), true);

    tray->click();
    EXPECT_FALSE(panel()->mask().contains(QPoint(3, 3))) << "the larger radius cuts deeper";
    EXPECT_TRUE(panel()->mask().contains(QPoint(12, 12)));
}

TEST_F(MenuBarControllerTest, TheHotKeyFollowsItsSettingAndRecordsARefusal) {
    makeConnected();
    EXPECT_TRUE(hotKeys->calls.empty()) << "no key stored: nothing registered";
    EXPECT_FALSE(earbuds.settings->contains(MenuBarController::hotKeyFailedDefaultsKey));

    earbuds.settings->setValue(MenuBarController::hotKeyDefaultsKey,
                               QStringLiteral("ctrl+option+n"));
    ASSERT_EQ(hotKeys->calls.size(), 1U);
    EXPECT_EQ(hotKeys->calls[0], (HotKeySpec{45, 6144}));
    EXPECT_FALSE(earbuds.settings->contains(MenuBarController::hotKeyFailedDefaultsKey))
        << "written only when it changes";

    earbuds.settings->setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    EXPECT_EQ(hotKeys->calls.size(), 1U) << "other settings leave the key alone";

    ASSERT_TRUE(hotKeys->onPress);
    hotKeys->onPress();
    QmlHarness::settle();
    EXPECT_EQ(earbuds.client->anc().mode, ANCMode::awareness) << "a press toggles noise control";

    hotKeys->refuse = true;
    earbuds.settings->setValue(MenuBarController::hotKeyDefaultsKey, QStringLiteral("cmd+shift+k"));
    EXPECT_TRUE(earbuds.settings->boolValue(MenuBarController::hotKeyFailedDefaultsKey, false));
    const std::size_t calls = hotKeys->calls.size();
    earbuds.settings->setValue(QStringLiteral("notifyLowBattery"), false);
    EXPECT_EQ(hotKeys->calls.size(), calls) << "a refused key is not tried again on its own";

    hotKeys->refuse = false;
    earbuds.settings->setValue(MenuBarController::hotKeyDefaultsKey, QStringLiteral("nonsense"));
    EXPECT_FALSE(earbuds.settings->boolValue(MenuBarController::hotKeyFailedDefaultsKey, true))
        << "no key counts as accepted";
}

TEST_F(MenuBarControllerTest, TheSettingsWindowIsMadeOnceCentredAndKept) {
    make();
    tray->click();
    controller->showSettings();
    EXPECT_FALSE(controller->isPanelVisible()) << "the panel makes way";
    auto* window = qobject_cast<QQuickWindow*>(controller->settingsWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(controller->isSettingsVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Tavelin"));
    EXPECT_EQ(window->size(), QSize(780, 640));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    EXPECT_EQ(window->geometry().center(), window->screen()->availableGeometry().center());

    window->close();
    EXPECT_FALSE(controller->isSettingsVisible());
    controller->showSettings();
    EXPECT_EQ(controller->settingsWindow(), window) << "the same window, with its state";
    EXPECT_TRUE(controller->isSettingsVisible());
}

TEST_F(MenuBarControllerTest, ThePanelContentsRequestsReachTheController) {
    make();
    tray->click();
    QSignalSpy quits(controller.get(), &MenuBarController::quitRequested);
    QMetaObject::invokeMethod(content(), "quitRequested");
    EXPECT_EQ(quits.size(), 1);
    QMetaObject::invokeMethod(content(), "openSettings", Q_ARG(QString, QString()));
    EXPECT_TRUE(controller->isSettingsVisible());
    EXPECT_FALSE(controller->isPanelVisible());
}

TEST_F(MenuBarControllerTest, HostsThePanelBodyAndAnswersItsRequests) {
    earbuds.connected();
    make(false, true);
    tray->click();
    QmlHarness::settle();
    auto* loader = panel()->findChild<QObject*>(QStringLiteral("panelContent"));
    ASSERT_NE(loader, nullptr);
    auto* body = loader->property("item").value<QQuickItem*>();
    ASSERT_NE(body, nullptr) << "the panel body loads";
    EXPECT_EQ(controller->panelFrame().width(), 340);
    EXPECT_EQ(controller->panelFrame().height(), qRound(body->implicitHeight()))
        << "the panel takes the body's height";
    EXPECT_GT(controller->panelFrame().height(), 200);

    QSignalSpy quits(controller.get(), &MenuBarController::quitRequested);
    QMetaObject::invokeMethod(body, "quitRequested");
    EXPECT_EQ(quits.size(), 1);
    QMetaObject::invokeMethod(body, "openSettings", Q_ARG(QString, QString()));
    EXPECT_TRUE(controller->isSettingsVisible());
}

TEST_F(MenuBarControllerTest, StartsTheClientWhenAsked) {
    make(true);
    advance(3s);
    EXPECT_EQ(earbuds.client->status(), FreeBudsClient::Status::connected);
}

// Views that cannot be had (the program's module is missing) leave the tray working: no
// window opens, and a share link is declined rather than left waiting unseen.
TEST_F(MenuBarControllerTest, WithoutTheViewsNoWindowOpensAndTheTrayKeepsWorking) {
    QmlTestEnvironment::ExpectedWarnings noViews{QStringLiteral("without the views")};
    int asked = 0;
    views = [&asked](ClientModel&, SettingsModel&, std::function<void()>) {
        ++asked;
        return std::unique_ptr<ViewMaker>();
    };
    makeConnected();
    tray->click();
    EXPECT_FALSE(controller->isPanelVisible());
    EXPECT_EQ(controller->panelWindow(), nullptr);
    controller->showSettings();
    EXPECT_FALSE(controller->isSettingsVisible());
    ClientModel& model = controller->clientModel();
    ASSERT_TRUE(model.offerSharedProfile(
        QUrl(QStringLiteral("tavelin://eq?n=First&g=0,0,0,0,0,0,0,0,0,0"))));
    QmlHarness::settle();
    EXPECT_FALSE(model.isSharedProfilePromptOpen());
    EXPECT_EQ(asked, 3) << "asked again each time";
    EXPECT_TRUE(tray->shown);
}

// A share link brings up the question in a window of its own, even with no other window
// open; links that come in while it is up do not stack a second one.
TEST_F(MenuBarControllerTest, ASharedProfileLinkAsksInItsOwnWindow) {
    // The dialog keeps its size; the offscreen platform cannot pass that on and says so.
    QmlTestEnvironment::ExpectedWarnings noSizeHints{QStringLiteral("propagateSizeHints")};
    makeConnected();
    EXPECT_EQ(controller->profilePromptWindow(), nullptr) << "made on first use";
    const QUrl first(QStringLiteral("tavelin://eq?n=First&g=0,0,0,0,0,0,0,0,0,0"));
    const QUrl second(QStringLiteral("tavelin://eq?n=Second&g=1,1,1,1,1,1,1,1,1,1"));
    ClientModel& model = controller->clientModel();
    ASSERT_TRUE(model.offerSharedProfile(first));
    QmlHarness::settle();
    auto* prompt = qobject_cast<QQuickWindow*>(controller->profilePromptWindow());
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_FALSE(controller->isPanelVisible());
    auto* text = prompt->findChild<QQuickItem*>(QStringLiteral("promptText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->property("text").toString().startsWith(QStringLiteral("“First”")));

    model.offerSharedProfile(second);
    QmlHarness::settle();
    EXPECT_TRUE(text->property("text").toString().startsWith(QStringLiteral("“First”")))
        << "the question on screen stays";

    // Closing the window is a Cancel; the next link asks again in the same window.
    prompt->close();
    QmlHarness::settle();
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_FALSE(model.isSharedProfilePromptOpen());
    ASSERT_TRUE(model.offerSharedProfile(second));
    QmlHarness::settle();
    EXPECT_EQ(controller->profilePromptWindow(), prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(text->property("text").toString().startsWith(QStringLiteral("“Second”")));
    EXPECT_TRUE(model.acceptSharedProfile());
    QmlHarness::settle();
    EXPECT_FALSE(prompt->isVisible());
    advance(3s);
    ASSERT_EQ(earbuds.earbuds.state().customEqualizers.size(), 1U);
    EXPECT_EQ(earbuds.earbuds.state().customEqualizers[0].name, QStringLiteral("Second"));
}

namespace {

/// The first object below `root`, in items or in objects, with that objectName.
QObject* findBelow(QObject* root, const QString& objectName) {
    if (root->objectName() == objectName) {
        return root;
    }
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems()) {
            if (QObject* found = findBelow(child, objectName)) {
                return found;
            }
        }
    }
    return root->findChild<QObject*>(objectName);
}

/// Clicks an item of a window at its centre, once the window has laid itself out.
void clickIn(QQuickWindow* window, QQuickItem* item) {
    ASSERT_NE(item, nullptr);
    (void)window->grabWindow();
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    QmlHarness::settle();
}

/// How a question of the settings window goes without being answered.
enum class QuestionEnd {
    /// The panel asks for another page, which replaces the question's page.
    pageReplaced,
    /// The panel's update notice is clicked: the settings window turns to the "app" page.
    updateNotice,
    /// The window manager closes the settings window.
    windowClosed,
    /// The settings window is hidden.
    windowHidden,
};

class QuestionTurnTest : public MenuBarControllerTest,
                         public ::testing::WithParamInterface<QuestionEnd> {};

} // namespace

// The update notice asks for the "app" page each time it is clicked: a window the user has
// turned to another page since, and closed, opens on that page again.
TEST_F(MenuBarControllerTest, ThePageAskedForIsShownEachTimeItIsAsked) {
    make();
    controller->showSettings(QStringLiteral("app"));
    auto* window = qobject_cast<QQuickWindow*>(controller->settingsWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QObject* body = findBelow(window->contentItem(), QStringLiteral("settingsBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->property("pageName").toString(), QStringLiteral("app"));

    clickIn(window, qobject_cast<QQuickItem*>(
                        findBelow(window->contentItem(), QStringLiteral("sidebarRow_equalizer"))));
    ASSERT_EQ(body->property("pageName").toString(), QStringLiteral("equalizer"));
    window->close();
    QmlHarness::settle();

    controller->showSettings(QStringLiteral("app"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(body->property("pageName").toString(), QStringLiteral("app"));
    controller->showSettings();
    EXPECT_EQ(body->property("pageName").toString(), QStringLiteral("app"))
        << "a window opened without a page stays where it is";
}

// A settings question holds the program's one-question turn only while it is there to be
// answered. Gone with its page, or with its window, it gives the turn back: a share link
// then shows its prompt and bringing the audio here asks. A question whose window was
// hidden is cancelled, not left waiting for when the window comes back.
TEST_P(QuestionTurnTest, AQuestionThatGoesUnansweredGivesBackTheTurn) {
    QmlTestEnvironment::ExpectedWarnings noSizeHints{QStringLiteral("propagateSizeHints")};
    FakeUpdateServer server(earbuds.clock);
    server.serve(QStringLiteral("/latest.json"),
                 R"({"version":"2.0.0","url":"https://updates.example.org/u.tar.gz",
                     "sha256":"00"})");
    earbuds.updates = std::make_shared<UpdateChecker>(server.checkerServices(earbuds.settings));
    const CustomEqualizer warm{100, QStringLiteral("Warm"), std::vector<int>(10, 0)};
    earbuds.earbuds.state().customEqualizers = {warm};
    earbuds.connected();
    make(false, true);
    launch(earbuds.updates->check(false));
    advance(2s);
    ASSERT_EQ(earbuds.updates->state().kind, UpdateState::Kind::available);
    ClientModel& model = controller->clientModel();

    // The question: delete a profile, asked on the equalizer page.
    controller->showSettings(QStringLiteral("equalizer"));
    auto* window = qobject_cast<QQuickWindow*>(controller->settingsWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* row = qobject_cast<QQuickItem*>(findBelow(window->contentItem(), "profile-100"));
    ASSERT_NE(row, nullptr);
    auto* remove = qobject_cast<QQuickItem*>(findBelow(row, "delete"));
    ASSERT_NE(remove, nullptr);
    clickIn(window, remove);
    QPointer<QObject> dialog = findBelow(window->contentItem(), "deleteConfirm");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->property("opened").toBool());
    ASSERT_TRUE(model.questions().isOpen());

    switch (GetParam()) {
    case QuestionEnd::pageReplaced:
        controller->showSettings(QStringLiteral("devices"));
        break;
    case QuestionEnd::updateNotice: {
        tray->click();
        ASSERT_TRUE(controller->isPanelVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        auto* notice = qobject_cast<QQuickItem*>(findBelow(panel()->contentItem(), "updateNotice"));
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->isVisible());
        clickIn(panel(), notice);
        EXPECT_TRUE(controller->isSettingsVisible());
        auto* body = findBelow(window->contentItem(), "settingsBody");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->property("pageName").toString(), QStringLiteral("app"));
        break;
    }
    case QuestionEnd::windowClosed:
        window->close();
        break;
    case QuestionEnd::windowHidden:
        window->hide();
        break;
    }
    QmlHarness::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QmlHarness::settle();
    EXPECT_FALSE(model.questions().isOpen()) << "the turn is given back";

    int asked = 0;
    UrlRouter::Handlers handlers;
    handlers.confirmAudioHere = [&asked] {
        ++asked;
        return false;
    };
    handlers.offerSharedProfile = [&model](const QUrl& url) { model.offerSharedProfile(url); };
    handlers.questions = &model.questions();
    UrlRouter router(std::move(handlers));

    router.open({QUrl(QStringLiteral("tavelin://eq?n=Bass&g=1,2,3,4,5,6,7,8,9,10"))});
    QmlHarness::settle();
    EXPECT_TRUE(model.isSharedProfilePromptOpen()) << "the share link asks";
    QWindow* prompt = controller->profilePromptWindow();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    QTest::keyClick(prompt, Qt::Key_Escape);
    QmlHarness::settle();
    EXPECT_FALSE(model.isSharedProfilePromptOpen());

    router.open({QUrl(QStringLiteral("tavelin://audio/here"))});
    QmlHarness::settle();
    EXPECT_EQ(asked, 1) << "bringing the audio here asks";
    EXPECT_FALSE(router.isBusy());

    // Unanswered, the question took no step; shown again, the window asks nothing until
    // asked, and then asks again.
    EXPECT_EQ(earbuds.earbuds.state().customEqualizers, std::vector{warm});
    controller->showSettings(QStringLiteral("equalizer"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(dialog.isNull() || !dialog->property("visible").toBool());
    EXPECT_FALSE(model.questions().isOpen());
    row = qobject_cast<QQuickItem*>(findBelow(window->contentItem(), "profile-100"));
    ASSERT_NE(row, nullptr);
    clickIn(window, qobject_cast<QQuickItem*>(findBelow(row, "delete")));
    dialog = findBelow(window->contentItem(), "deleteConfirm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_TRUE(model.questions().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Ends, QuestionTurnTest,
                         ::testing::Values(QuestionEnd::pageReplaced, QuestionEnd::updateNotice,
                                           QuestionEnd::windowClosed, QuestionEnd::windowHidden),
                         [](const ::testing::TestParamInfo<QuestionEnd>& param) {
                             switch (param.param) {
                             case QuestionEnd::pageReplaced:
                                 return std::string("PageReplaced");
                             case QuestionEnd::updateNotice:
                                 return std::string("UpdateNoticeOpensTheAppPage");
                             case QuestionEnd::windowClosed:
                                 return std::string("WindowClosed");
                             case QuestionEnd::windowHidden:
                                 return std::string("WindowHidden");
                             }
                             return std::string();
                         });
