#include "Link/CommandID.h"
#include "PanelHarness.h"
#include "support/SceneCheck.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

#include <vector>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString cardComputerID = QStringLiteral("0a0b0c0d0e0f");
const QString cardPhoneID = QStringLiteral("665544332211");
const QString cardLaptopID = QStringLiteral("a1a2a3a4a5a6");
const QString gaveUp = QStringLiteral("Could not bring the audio to this computer. Try again.");

ConnectedDevice host(const QString& id, const char* name, DeviceKind kind, bool connected,
                     bool audio = false, bool playing = false) {
    ConnectedDevice d;
    d.id = id;
    d.name = QString::fromUtf8(name);
    d.kind = kind;
    d.isConnected = connected;
    d.audioPriority = audio;
    d.isPlaying = playing;
    return d;
}

/// This computer (connected and playing), a phone with the audio priority and a laptop that
/// is known but not connected, in the earbuds' order.
std::vector<ConnectedDevice> threeHosts() {
    return {host(cardComputerID, "Workstation", DeviceKind::computer, true, false, true),
            host(cardPhoneID, "Phone <i>", DeviceKind::phone, true, true),
            host(cardLaptopID, "Old laptop", DeviceKind::other, false)};
}

/// Starts the client over earbuds that know these hosts, with this computer's own address
/// known, and runs its first read round.
FreeBudsClient& start(PanelHarness& p, std::vector<ConnectedDevice> hosts, bool linkUp = true) {
    p.earbuds.earbuds.state().devices = std::move(hosts);
    p.earbuds.bluetooth.setConnected(ClientHarness::address, linkUp);
    FreeBudsClient& client = p.make();
    client.computerIDOverride = cardComputerID;
    client.start();
    p.advance(3s);
    return client;
}

QQuickItem* row(PanelHarness& p, const QString& id) {
    return p.item(QStringLiteral("row"), p.item(QStringLiteral("host-") + id));
}

/// The symbol on the row's round connect control.
QString connectSymbol(PanelHarness& p, QQuickItem* row) {
    auto* content = p.item("connectIcon", row)->property("contentItem").value<QQuickItem*>();
    return content != nullptr && !content->childItems().isEmpty()
               ? content->childItems().first()->property("name").toString()
               : QString();
}

const ConnectedDevice& onEarbuds(PanelHarness& p, const QString& id) {
    for (const ConnectedDevice& d : p.earbuds.earbuds.state().devices) {
        if (d.id == id) {
            return d;
        }
    }
    throw std::runtime_error("not known to the earbuds");
}

} // namespace

TEST(DevicesCard, ShowsFromTwoHostsOn) {
    for (const std::size_t count : {0U, 1U, 2U, 3U}) {
        SCOPED_TRACE(count);
        PanelHarness p;
        std::vector<ConnectedDevice> hosts = threeHosts();
        hosts.resize(count);
        start(p, hosts);
        p.show();
        ASSERT_EQ(p.client().devices().size(), count);
        EXPECT_EQ(p.shown("devicesCard"), count >= 2);
    }
}

TEST(DevicesCard, ListsEveryHostWithItsStateAndControls) {
    PanelHarness p;
    start(p, threeHosts());
    p.show();
    struct Row {
        QString id;
        QString name;
        QString state;
        QString symbol;
        bool priorityIcons;
        QString connectSymbol;
        QString connectText;
        bool divider;
    };
    const std::vector<Row> rows{
        {cardComputerID, "Workstation", "This computer · Playing", "laptopcomputer", true, "xmark",
         "Disconnect this computer", false},
        {cardPhoneID, "Phone <i>", "Connected", "iphone", true, "xmark", "Disconnect", true},
        {cardLaptopID, "Old laptop", "Not connected", "laptopcomputer", false, "link", "Connect",
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id.toStdString());
        QQuickItem* shown = row(p, r.id);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(p.text("deviceName", shown), r.name);
        EXPECT_EQ(p.text("deviceState", shown), r.state);
        EXPECT_EQ(p.item("deviceSymbol", shown)->property("systemName").toString(), r.symbol);
        EXPECT_EQ(p.shown("audioPriorityIcon", shown), r.priorityIcons);
        EXPECT_EQ(p.shown("voicePriorityIcon", shown), r.priorityIcons);
        EXPECT_EQ(connectSymbol(p, shown), r.connectSymbol);
        EXPECT_EQ(shown->property("controlText").toString(), r.connectText);
        EXPECT_FALSE(p.shown("connectButton", shown)) << "the panel uses the icon button";
        EXPECT_EQ(p.shown("divider", p.item(QStringLiteral("host-") + r.id)), r.divider);
    }
    // A connect invites with the accent circle, a disconnect stays quiet.
    const auto accentCircle = [&p](const QString& id) {
        return p.item("connectIcon", row(p, id))
            ->property("background")
            .value<QObject*>()
            ->property("selected")
            .toBool();
    };
    EXPECT_TRUE(accentCircle(cardLaptopID));
    EXPECT_FALSE(accentCircle(cardPhoneID));
    expectPlainTextOnly(p.body());
    EXPECT_TRUE(p.shown("bringAudioButton", p.item("devicesCard")));
}

TEST(DevicesCard, ConnectAndDisconnectFollowTheRowsHost) {
    PanelHarness p;
    start(p, threeHosts());
    p.show();
    struct Case {
        QString id;
        bool connectedAfter;
    };
    for (const Case& c : {Case{cardLaptopID, true}, Case{cardPhoneID, false}}) {
        SCOPED_TRACE(c.id.toStdString());
        p.earbuds.earbuds.clearReceived();
        p.click("connectIcon", row(p, c.id));
        p.advance(2s);
        EXPECT_FALSE(p.earbuds.earbuds.received(CommandID::deviceStep).empty());
        EXPECT_EQ(onEarbuds(p, c.id).isConnected, c.connectedAfter);
        // The list read after the steps redraws the row.
        EXPECT_EQ(p.text("deviceState", row(p, c.id)),
                  c.connectedAfter ? QStringLiteral("Connected") : QStringLiteral("Not connected"));
        EXPECT_EQ(p.shown("audioPriorityIcon", row(p, c.id)), c.connectedAfter);
    }
}

TEST(DevicesCard, PriorityIconsShowAndChangeTheHostsPriorities) {
    PanelHarness p;
    start(p, threeHosts());
    p.show();
    QQuickItem* phone = row(p, cardPhoneID);
    QQuickItem* computer = row(p, cardComputerID);
    EXPECT_TRUE(p.item("audioPriorityIcon", phone)->property("isOn").toBool());
    EXPECT_FALSE(p.item("voicePriorityIcon", phone)->isEnabled()) << "voice follows all audio";
    EXPECT_FALSE(p.item("audioPriorityIcon", computer)->property("isOn").toBool());
    EXPECT_TRUE(p.item("voicePriorityIcon", computer)->isEnabled());

    // All audio to this computer: shown at once on both rows, then the earbuds agree.
    p.click("audioPriorityIcon", computer);
    computer = row(p, cardComputerID);
    phone = row(p, cardPhoneID);
    EXPECT_TRUE(p.item("audioPriorityIcon", computer)->property("isOn").toBool());
    EXPECT_FALSE(p.item("audioPriorityIcon", phone)->property("isOn").toBool());
    EXPECT_FALSE(p.item("voicePriorityIcon", computer)->isEnabled());
    EXPECT_TRUE(p.item("voicePriorityIcon", phone)->isEnabled());
    p.advance(2s);
    EXPECT_TRUE(onEarbuds(p, cardComputerID).audioPriority);
    EXPECT_FALSE(onEarbuds(p, cardPhoneID).audioPriority);

    // A press on an icon that is on turns it off; voice goes to the phone.
    p.click("audioPriorityIcon", row(p, cardComputerID));
    p.advance(2s);
    EXPECT_FALSE(onEarbuds(p, cardComputerID).audioPriority);
    p.click("voicePriorityIcon", row(p, cardPhoneID));
    EXPECT_TRUE(p.item("voicePriorityIcon", row(p, cardPhoneID))->property("isOn").toBool());
    p.advance(2s);
    EXPECT_TRUE(onEarbuds(p, cardPhoneID).voicePriority);
}

// The settings window's form of the row: a text button, no priority icons, and never
// "Disconnect this computer".
TEST(DevicesCard, TextFormOfTheRow) {
    PanelHarness p;
    start(p, threeHosts());
    p.qml = std::make_unique<QmlHarness>(&p.client());
    p.qml->show(QStringLiteral(R"QML(
        ThemedRoot {
            Column {
                objectName: "body"
                width: parent.width
                Repeater {
                    model: Client.devices
                    delegate: DeviceRow {
                        required property var modelData
                        objectName: "host-" + modelData.id
                        width: parent.width
                        device: modelData
                        showsPriorityIcons: false
                    }
                }
            }
        })QML"),
                QSize(PanelHarness::width, 300));
    struct Case {
        QString id;
        QString text;
        bool accent;
    };
    for (const Case& c :
         {Case{cardComputerID, "Disconnect", false}, Case{cardPhoneID, "Disconnect", false},
          Case{cardLaptopID, "Connect", true}}) {
        SCOPED_TRACE(c.id.toStdString());
        QQuickItem* r = p.item(QStringLiteral("host-") + c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(p.text("connectButton", r), c.text);
        EXPECT_EQ(p.item("connectButton", r)->property("accent").toBool(), c.accent);
        EXPECT_FALSE(p.shown("connectIcon", r));
        EXPECT_FALSE(p.shown("audioPriorityIcon", r));
        EXPECT_FALSE(p.shown("voicePriorityIcon", r));
    }
    p.click("connectButton", p.item(QStringLiteral("host-") + cardLaptopID));
    p.advance(2s);
    EXPECT_TRUE(onEarbuds(p, cardLaptopID).isConnected);
}

TEST(BringAudio, FromTheDisconnectedPanelWaitsThenGivesThisComputerTheAudio) {
    PanelHarness p;
    std::vector<ConnectedDevice> hosts = threeHosts();
    hosts[0].isConnected = false;
    hosts[0].isPlaying = false;
    p.earbuds.earbuds.state().channelHost = cardComputerID;
    p.earbuds.bluetooth.setConnectConnects(true);
    start(p, hosts, false);
    ASSERT_EQ(p.client().status(), FreeBudsClient::Status::disconnected);
    p.show();
    QQuickItem* button = p.item("bringAudioButton");
    ASSERT_TRUE(p.shown("bringAudioButton"));
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("Bring audio to this computer"));
    EXPECT_FALSE(p.shown("bringAudioSpinner"));
    // One label: the button's own, not also the one of the look it is built on.
    expectSoundScene(p.qml->window->contentItem(), QStringLiteral("disconnected panel"));

    // The wait for the earbuds shows as the connecting state.
    p.click(button);
    EXPECT_TRUE(p.client().bringingAudio());
    EXPECT_EQ(p.text("statusText"), QStringLiteral("Connecting…"));
    EXPECT_TRUE(p.shown("connectingCard"));
    p.advance(10s);
    EXPECT_EQ(p.client().status(), FreeBudsClient::Status::connected);
    EXPECT_FALSE(p.client().bringingAudio());
    EXPECT_TRUE(onEarbuds(p, cardComputerID).audioPriority);
    EXPECT_FALSE(p.shown("lastError")) << "a success says nothing";
    button = p.item("bringAudioButton", p.item("devicesCard"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(p.shown("bringAudioSpinner", button));
    EXPECT_TRUE(p.item("audioPriorityIcon", row(p, cardComputerID))->property("isOn").toBool());
}

TEST(BringAudio, GivingUpShowsTheClientsMessageAndFreesTheButton) {
    PanelHarness p;
    // This computer is known but never comes up as connected.
    std::vector<ConnectedDevice> hosts = threeHosts();
    hosts[0].isConnected = false;
    start(p, hosts);
    p.show();
    QQuickItem* card = p.item("devicesCard");
    p.click("bringAudioButton", card);
    EXPECT_TRUE(p.shown("bringAudioSpinner", card));
    p.advance(24s);
    EXPECT_FALSE(p.item("bringAudioButton", card)->isEnabled()) << "still waiting";
    EXPECT_FALSE(p.shown("lastError"));
    p.advance(2s);
    EXPECT_EQ(p.text("lastError"), gaveUp);
    EXPECT_TRUE(p.shown("lastError"));
    EXPECT_TRUE(p.item("bringAudioButton", card)->isEnabled());
    EXPECT_FALSE(p.shown("bringAudioSpinner", card));
}

TEST(BringAudio, EarbudsThatNeverComeShowTheWaitAndThenTheMessageInTheDisconnectedPanel) {
    PanelHarness p;
    p.earbuds.bluetooth.setConnectConnects(false);
    start(p, threeHosts(), false);
    ASSERT_EQ(p.client().status(), FreeBudsClient::Status::disconnected);
    p.show();
    p.click("bringAudioButton");
    p.advance(1s);
    ASSERT_EQ(p.client().status(), FreeBudsClient::Status::disconnected);
    EXPECT_TRUE(p.shown("bringAudioSpinner"));
    EXPECT_FALSE(p.item("bringAudioButton")->isEnabled());

    p.advance(25s);
    EXPECT_FALSE(p.client().bringingAudio());
    EXPECT_EQ(p.text("connectError"), gaveUp);
    EXPECT_TRUE(p.shown("connectError"));
    EXPECT_TRUE(p.item("bringAudioButton")->isEnabled());
    EXPECT_FALSE(p.shown("bringAudioSpinner"));
}

TEST(DevicesCard, AHostNameIsShownAsOnePlainLine) {
    PanelHarness p;
    std::vector<ConnectedDevice> hosts = threeHosts();
    hosts[1].name = QStringLiteral("Phone\u2028of\u202E\u001BAnna");
    start(p, hosts);
    p.show();
    EXPECT_EQ(p.text("deviceName", row(p, cardPhoneID)), QStringLiteral("Phone of Anna"));
}
