#include "Link/BluetoothAccess.h"
#include "Link/CommandID.h"
#include "PanelHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString menuRefusal =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");

// Ways to bring the client into each connection state.
void noDevice(PanelHarness& p) {
    p.earbuds.bluetooth.removeDevice(ClientHarness::address);
    p.make().start();
    p.runDue();
}
void disconnected(PanelHarness& p) {
    p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
    p.make().start();
    p.runDue();
}
void connecting(PanelHarness& p) {
    p.earbuds.earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::never);
    p.make().start();
    p.runDue();
}
void noAnswer(PanelHarness& p) {
    p.earbuds.earbuds.setSilent(true);
    p.make().start();
    p.advance(12s);
}
void connected(PanelHarness& p) {
    p.connected();
}

struct StatusCase {
    const char* status;
    std::function<void(PanelHarness&)> reach;
    const char* text;
    QColor dot;
    /// The status content's card, or the battery row while connected.
    const char* content;
};

QColor menuRgb(double r, double g, double b) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

const QColor menuGray = menuRgb(0.56, 0.56, 0.58);
const QColor menuOrange = menuRgb(1.0, 0.58, 0.0);
const QColor good = menuRgb(0.20, 0.78, 0.40);

const std::vector<StatusCase> statusCases{
    {"noDevice", noDevice, "No earbuds found", menuGray, "pairHint"},
    {"disconnected", disconnected, "Not connected to this computer", menuGray, "connectCard"},
    {"connecting", connecting, "Connecting…", menuOrange, "connectingCard"},
    {"noAnswer", noAnswer, "Connected, not answering", menuOrange, "noAnswerCard"},
    {"connected", connected, "Connected", good, "batteryRow"},
};

const QStringList contentNames{"pairHint",     "connectCard",      "connectingCard",
                               "noAnswerCard", "batteryRow",       "noiseControl",
                               "togglesCard",  "lastError",        "bluetoothProblemCard",
                               "soundSection", "bringAudioButton", "devicesCard"};

bool sameColor(const QColor& a, const QColor& b) {
    return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
           std::abs(a.blueF() - b.blueF()) < 0.01;
}

QQuickItem* findType(QQuickItem* root, const char* className) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->inherits(className)) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findType(child, className)) {
            return found;
        }
    }
    return nullptr;
}

/// The switch of one row of the switches card ("autoPause", "lowLatency", ...).
QQuickItem* switchOf(PanelHarness& p, const QString& key) {
    return findType(p.item(QStringLiteral("toggle-") + key), "QQuickSwitch");
}

bool dividerShown(PanelHarness& p, const QString& key) {
    return p.shown(QStringLiteral("divider"), p.item(QStringLiteral("toggle-") + key));
}

} // namespace

TEST(MenuBody, ShowsWhatFitsEachConnectionState) {
    for (const StatusCase& c : statusCases) {
        SCOPED_TRACE(c.status);
        QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
        PanelHarness p;
        c.reach(p);
        ASSERT_EQ(name(p.client().status()), QString::fromLatin1(c.status));
        p.show();

        EXPECT_EQ(p.text("statusText"), QString::fromUtf8(c.text));
        EXPECT_TRUE(sameColor(p.item("statusDot")->property("color").value<QColor>(), c.dot));
        for (const QString& content : contentNames) {
            // The earbuds know one host only: no devices card.
            const bool expected =
                content == QString::fromLatin1(c.content) ||
                (QString::fromLatin1(c.status) == "connected" &&
                 (content == "noiseControl" || content == "togglesCard" ||
                  content == "soundSection")) ||
                (QString::fromLatin1(c.status) == "disconnected" && content == "bringAudioButton");
            EXPECT_EQ(p.shown(content), expected) << content.toStdString();
        }
        EXPECT_EQ(p.shown("inEar"), QString::fromLatin1(c.status) == "connected");
        EXPECT_TRUE(p.shown("footer"));
        expectPlainTextOnly(p.body());
    }
}

TEST(MenuBody, StatusContentFollowsTheClient) {
    QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
    PanelHarness p;
    p.connected();
    p.show();
    ASSERT_TRUE(p.shown("batteryRow"));

    p.earbuds.earbuds.closeFromPeer();
    p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
    p.advance(2s);
    EXPECT_EQ(p.text("statusText"), QStringLiteral("Not connected to this computer"));
    EXPECT_TRUE(p.shown("connectCard"));
    EXPECT_FALSE(p.shown("batteryRow"));
    EXPECT_FALSE(p.shown("inEar"));

    p.earbuds.bluetooth.setConnected(ClientHarness::address, true);
    p.advance(3s);
    EXPECT_EQ(p.text("statusText"), QStringLiteral("Connected"));
    EXPECT_TRUE(p.shown("batteryRow"));
}

TEST(MenuBody, ConnectAndTryAgainCallTheClient) {
    {
        PanelHarness p;
        disconnected(p);
        p.show();
        EXPECT_EQ(p.text("connectButton"), QStringLiteral("Connect"));
        p.click("connectButton");
        EXPECT_EQ(p.earbuds.bluetooth.connectCalls(ClientHarness::address), 1);
    }
    {
        // The system refuses: the panel says why, until the next attempt.
        PanelHarness p;
        disconnected(p);
        p.show();
        EXPECT_FALSE(p.shown("connectError"));
        p.earbuds.bluetooth.setConnectRefusal(
            ConnectRefusal{QStringLiteral("org.bluez.Error.Failed"),
                           QStringLiteral("br-connection-page-timeout")});
        p.click("connectButton");
        EXPECT_TRUE(p.shown("connectError"));
        EXPECT_EQ(p.text("connectError"),
                  QStringLiteral("Could not connect the earbuds: they did not answer. They may "
                                 "be in their closed case, out of range or connected to another "
                                 "device; open the case near this computer and try again."));
        EXPECT_TRUE(p.shown("connectCard"));
        p.earbuds.bluetooth.setConnectRefusal(std::nullopt);
        p.earbuds.bluetooth.setConnectConnects(false);
        p.click("connectButton");
        EXPECT_FALSE(p.shown("connectError")) << "a new attempt";
    }
    {
        QmlTestEnvironment::ExpectedWarnings silence(QStringLiteral("do not answer"));
        PanelHarness p;
        noAnswer(p);
        p.show();
        const int opens = p.earbuds.earbuds.openCount();
        EXPECT_EQ(p.text("tryAgainButton"), QStringLiteral("Try again"));
        p.click("tryAgainButton");
        EXPECT_EQ(p.earbuds.earbuds.openCount(), opens + 1) << "a new channel at once";
    }
}

TEST(MenuBody, BluetoothProblemReplacesTheCardsOnlyWhileNothingIsConnected) {
    QmlTestEnvironment::ExpectedWarnings problems(QStringLiteral("Bluetooth problem"));
    struct Case {
        BluetoothAccess access;
        std::function<void(PanelHarness&)> reach;
        const char* title;
        const char* explanation;
    };
    using A = BluetoothAuthorization;
    const std::vector<Case> cases{
        {{A::allowed, false},
         disconnected,
         "Bluetooth is turned off on this computer.",
         "Turn it on to reach your earbuds."},
        {{A::denied, true},
         noDevice,
         "Tavelin is not allowed to use Bluetooth.",
         "The system refused Tavelin's requests to Bluetooth. Ask whoever runs this computer to "
         "allow your user to use Bluetooth, then come back."},
        {{A::notDetermined, false, BluetoothStack::serviceNotRunning},
         noDevice,
         "The Bluetooth service is not running.",
         "Tavelin reaches your earbuds through the system's Bluetooth service (BlueZ). Start it "
         "in a terminal with “sudo systemctl start bluetooth”, or ask whoever runs this "
         "computer to, then come back."},
        {{A::allowed, false, BluetoothStack::noAdapter},
         noDevice,
         "This computer has no Bluetooth adapter.",
         "Plug in a Bluetooth adapter, or switch on the built-in one, then come back."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        PanelHarness p;
        p.earbuds.bluetooth.setAccess(c.access);
        c.reach(p);
        p.show();
        EXPECT_TRUE(p.shown("bluetoothProblemCard"));
        EXPECT_FALSE(p.shown("pairHint"));
        EXPECT_FALSE(p.shown("connectCard"));
        EXPECT_FALSE(p.shown("bringAudioButton"));
        EXPECT_EQ(p.text("problemTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(p.text("problemExplanation"), QString::fromUtf8(c.explanation));
        EXPECT_FALSE(p.shown("problemNoSettings"));
        if (c.access.stack == BluetoothStack::serviceNotRunning) {
            // The settings programs need the service themselves: the card offers none.
            EXPECT_FALSE(p.shown("problemButton"));
        } else {
            EXPECT_EQ(p.text("problemButton"), QStringLiteral("Open Bluetooth Settings"));
            p.click("problemButton");
            EXPECT_EQ(p.started, std::vector<BluetoothSettingsProgram>{*p.settingsProgram});
        }

        // Fixed: the card gives way to what the state shows without a problem.
        p.earbuds.bluetooth.setAccess({BluetoothAuthorization::allowed, true});
        p.advance(2s);
        EXPECT_FALSE(p.shown("bluetoothProblemCard"));
        EXPECT_TRUE(p.shown("pairHint") || p.shown("connectCard"));
    }

    // Connected with a problem reported: the controls, no card.
    PanelHarness p;
    p.earbuds.bluetooth.setAccess({BluetoothAuthorization::allowed, false});
    p.connected();
    ASSERT_EQ(p.client().status(), FreeBudsClient::Status::connected);
    ASSERT_TRUE(p.client().bluetoothProblem().has_value());
    p.show();
    EXPECT_FALSE(p.shown("bluetoothProblemCard"));
    EXPECT_TRUE(p.shown("batteryRow"));
}

TEST(MenuBody, WithoutASettingsProgramTheCardSaysWhereToTurn) {
    QmlTestEnvironment::ExpectedWarnings problems(QStringLiteral("Bluetooth problem"));
    PanelHarness p;
    p.settingsProgram.reset();
    p.earbuds.bluetooth.setAccess({BluetoothAuthorization::allowed, false});
    noDevice(p);
    p.show();
    EXPECT_TRUE(p.shown("bluetoothProblemCard"));
    EXPECT_FALSE(p.shown("problemButton"));
    EXPECT_TRUE(p.shown("problemNoSettings"));
    EXPECT_EQ(p.text("problemNoSettings"),
              QStringLiteral("No Bluetooth settings program was found. Open your desktop's "
                             "Bluetooth settings, or use bluetoothctl in a terminal."));
}

TEST(MenuBody, ThePairingHintOpensTheDesktopsBluetoothSettings) {
    {
        PanelHarness p;
        noDevice(p);
        p.show();
        ASSERT_TRUE(p.shown("pairHint"));
        EXPECT_FALSE(p.shown("pairNoSettings"));
        EXPECT_EQ(p.text("pairSettingsButton"), QStringLiteral("Open Bluetooth Settings"));
        p.click("pairSettingsButton");
        EXPECT_EQ(p.started, std::vector<BluetoothSettingsProgram>{*p.settingsProgram});
    }
    // Without a settings program the hint says where else to pair.
    PanelHarness p;
    p.settingsProgram.reset();
    noDevice(p);
    p.show();
    EXPECT_FALSE(p.shown("pairSettingsButton"));
    EXPECT_EQ(p.text("pairNoSettings"),
              QStringLiteral("No Bluetooth settings program was found: pair them with "
                             "bluetoothctl in a terminal."));
}

TEST(MenuBody, HeaderShowsTheNameAsItIsOrFreeBuds) {
    {
        PanelHarness p;
        p.make();
        p.show();
        EXPECT_EQ(p.text("deviceName"), QStringLiteral("FreeBuds"));
    }
    PanelHarness p;
    const QString markup = QStringLiteral("HUAWEI FreeBuds <b>Pro</b> &amp; co");
    p.earbuds.bluetooth.removeDevice(ClientHarness::address);
    p.earbuds.bluetooth.addDevice(PairedDevice{ClientHarness::address, markup, true},
                                  &p.earbuds.earbuds);
    p.connected();
    p.show();
    EXPECT_EQ(p.text("deviceName"), markup);
    expectPlainTextOnly(p.body());
}

TEST(MenuBody, HeaderShowsAnOutsideNameAsOnePlainLine) {
    PanelHarness p;
    p.earbuds.bluetooth.removeDevice(ClientHarness::address);
    p.earbuds.bluetooth.addDevice(
        PairedDevice{ClientHarness::address,
                     QStringLiteral("HUAWEI FreeBuds\u2028Pro\u2029\u202E3\u2066x\u2069"), true},
        &p.earbuds.earbuds);
    p.connected();
    p.show();
    EXPECT_EQ(p.text("deviceName"), QStringLiteral("HUAWEI FreeBuds Pro 3x"));
}

TEST(MenuBody, InEarMarkFollowsTheEarbudsWhileConnected) {
    PanelHarness p;
    p.earbuds.earbuds.setIgnored(CommandID::wear);
    p.connected();
    p.show();
    ASSERT_FALSE(p.client().inEar().has_value());
    EXPECT_FALSE(p.shown("inEar")) << "not known yet";

    p.earbuds.earbuds.sendInEarReport(true);
    p.runDue();
    ASSERT_EQ(p.client().inEar(), true);
    EXPECT_TRUE(p.shown("inEar"));
    EXPECT_EQ(p.item("inEarSymbol")->property("name").toString(), QStringLiteral("ear.fill"));

    p.earbuds.earbuds.sendInEarReport(false);
    p.runDue();
    EXPECT_TRUE(p.shown("inEar"));
    EXPECT_EQ(p.item("inEarSymbol")->property("name").toString(), QStringLiteral("ear"));
}

TEST(MenuBody, SwitchesShowTheClientsValueAndPutBackARefusedOne) {
    PanelHarness p;
    p.connected();
    p.show();
    for (const char* key : {"autoPause", "lowLatency", "adaptiveVolume", "conversationAwareness"}) {
        EXPECT_TRUE(p.shown(QStringLiteral("toggle-") + key)) << key;
        EXPECT_EQ(dividerShown(p, QString::fromLatin1(key)), std::string(key) != "autoPause")
            << key;
    }

    QQuickItem* lowLatency = switchOf(p, "lowLatency");
    ASSERT_NE(lowLatency, nullptr);
    EXPECT_FALSE(lowLatency->property("checked").toBool());
    p.click(lowLatency);
    EXPECT_EQ(p.client().lowLatency(), true);
    EXPECT_TRUE(lowLatency->property("checked").toBool());
    p.advance(3s);
    EXPECT_TRUE(p.earbuds.earbuds.state().lowLatency);
    EXPECT_TRUE(lowLatency->property("checked").toBool());
    EXPECT_FALSE(p.shown("lastError"));

    // The earbuds never confirm: the switch goes back and the panel says why.
    p.earbuds.earbuds.setIgnored(CommandID::feature);
    QQuickItem* volume = switchOf(p, "adaptiveVolume");
    ASSERT_NE(volume, nullptr);
    p.click(volume);
    EXPECT_TRUE(volume->property("checked").toBool()) << "shown at once";
    p.advance(5s);
    EXPECT_EQ(p.client().toggles().adaptiveVolume, false);
    EXPECT_FALSE(volume->property("checked").toBool());
    EXPECT_TRUE(p.shown("lastError"));
    EXPECT_EQ(p.text("lastError"), menuRefusal);
}

TEST(MenuBody, SwitchesCardShowsOnlyTheSwitchesTheEarbudsReported) {
    {
        PanelHarness p;
        p.earbuds.earbuds.state().toggles.adaptiveVolume.reset();
        p.earbuds.earbuds.state().toggles.conversationAwareness.reset();
        p.connected();
        p.show();
        EXPECT_TRUE(p.shown("toggle-autoPause"));
        EXPECT_TRUE(p.shown("toggle-lowLatency"));
        EXPECT_FALSE(p.shown("toggle-adaptiveVolume"));
        EXPECT_FALSE(p.shown("toggle-conversationAwareness"));
        EXPECT_FALSE(dividerShown(p, "autoPause"));
        EXPECT_TRUE(dividerShown(p, "lowLatency"));
    }
    {
        // Only the last switch known: it is the first row, without a divider.
        PanelHarness p;
        p.earbuds.earbuds.setIgnored(CommandID::autoPause);
        p.earbuds.earbuds.setIgnored(CommandID::lowLatency);
        p.earbuds.earbuds.state().toggles.adaptiveVolume.reset();
        p.connected();
        p.advance(20s); // the round waits out both reads
        p.show();
        ASSERT_FALSE(p.client().autoPause().has_value());
        EXPECT_TRUE(p.shown("toggle-conversationAwareness"));
        EXPECT_FALSE(dividerShown(p, "conversationAwareness"));
    }
    {
        // None known: the card is still there, holding only its padding.
        PanelHarness p;
        p.earbuds.earbuds.setIgnored(CommandID::autoPause);
        p.earbuds.earbuds.setIgnored(CommandID::lowLatency);
        p.earbuds.earbuds.state().toggles = ToggleState{};
        p.connected();
        p.advance(20s);
        p.show();
        EXPECT_TRUE(p.shown("togglesCard"));
        EXPECT_DOUBLE_EQ(p.item("togglesCard")->height(), 20.0);
    }
}

TEST(MenuBody, PlaybackHintSaysWhatPausingOtherPlayersNeeds) {
    PanelHarness p;
    p.connected();
    p.show();
    ASSERT_EQ(p.client().autoPause(), false);
    EXPECT_FALSE(p.shown("playbackHint")) << "the earbuds do not pause on removal";

    p.click(switchOf(p, "autoPause"));
    p.advance(3s);
    ASSERT_EQ(p.client().autoPause(), true);
    EXPECT_TRUE(p.shown("playbackHint"));
    EXPECT_TRUE(switchOf(p, "autoPause")->property("checked").toBool());
    EXPECT_EQ(
        p.text("playbackHintText"),
        QStringLiteral("Pausing players other than MPRIS players needs an X11 session (XTest)."));
    // Nothing can be granted here, so the hint offers no button.
    std::vector<QQuickItem*> buttons;
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->metaObject()->indexOfSignal("clicked()") >= 0) { // any kind of button
            buttons.push_back(item);
        }
        for (QQuickItem* child : item->childItems()) {
            collect(child);
        }
    };
    collect(p.item("playbackHint"));
    EXPECT_TRUE(buttons.empty());

    p.trusted = true;
    p.advance(2s); // the client's next step reads the permission
    ASSERT_TRUE(p.client().canControlComputerPlayback());
    EXPECT_FALSE(p.shown("playbackHint"));
}

TEST(MenuBody, FooterAsksForTheSettingsAndToQuit) {
    PanelHarness p;
    p.connected();
    p.show();
    EXPECT_EQ(p.text("settingsButton"), QStringLiteral("Settings…"));
    p.click("settingsButton");
    EXPECT_EQ(p.recorded("settingsPages"), QStringList{QString()});
    p.click("quitButton");
    EXPECT_EQ(p.body()->property("quits").toInt(), 1);

    p.qml->window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.qml->window.get()));
    QTest::keyClick(p.qml->window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(p.body()->property("quits").toInt(), 2);
}

TEST(MenuBody, BorderInEveryThemeButGlass) {
    for (const AppTheme theme : allAppThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        PanelHarness p;
        p.make();
        p.show(theme);
        EXPECT_EQ(p.shown("panelBorder"), theme != AppTheme::glass);
        EXPECT_DOUBLE_EQ(p.body()->width(), 340.0);
    }
}

TEST(MenuBody, BatteryReportsReachTheTiles) {
    PanelHarness p;
    p.connected();
    p.show();
    EXPECT_EQ(p.text("levelText", p.item("leftTile")), QStringLiteral("80%"));

    p.earbuds.earbuds.state().battery.left = 12;
    p.earbuds.earbuds.state().battery.chargingLeft = true;
    p.earbuds.earbuds.sendBatteryReport();
    p.runDue();
    QQuickItem* left = p.item("leftTile");
    EXPECT_EQ(p.text("levelText", left), QStringLiteral("12%"));
    EXPECT_TRUE(left->property("charging").toBool());
    EXPECT_TRUE(p.shown("bolt", left));
}
