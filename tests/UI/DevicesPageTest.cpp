#include "Link/CommandID.h"
#include "PageHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString pagePhoneID = QStringLiteral("665544332211");
const QString pageComputerID = QStringLiteral("0a0b0c0d0e0f");
const QString pageLaptopID = QStringLiteral("a1a2a3a4a5a6");

/// The devices page over earbuds that know a phone with all audio, this computer (playing)
/// and a laptop of another kind that is not connected.
class DevicesPage {
public:
    explicit DevicesPage(bool connect = true) {
        ConnectedDevice computer;
        computer.id = pageComputerID;
        computer.name = QStringLiteral("Desk");
        computer.kind = DeviceKind::computer;
        computer.isConnected = true;
        computer.isPlaying = true;
        ConnectedDevice laptop;
        laptop.id = pageLaptopID;
        laptop.name = QStringLiteral("Laptop");
        laptop.kind = DeviceKind::other;
        p.state().devices.push_back(computer);
        p.state().devices.push_back(laptop);
        p.earbuds.bluetooth.setHostAddress(QStringLiteral("0F:0E:0D:0C:0B:0A"));
        p.show(QStringLiteral("DevicesPage"), connect);
    }

    QQuickItem* card(const QString& id) const { return p.item(QStringLiteral("device-") + id); }
    QQuickItem* in(QQuickItem* root, const char* name) const {
        return p.qml->find<QQuickItem>(QLatin1String(name), root);
    }
    QQuickItem* in(const QString& id, const char* name) const { return in(card(id), name); }
    QString text(const QString& id, const char* name) const {
        return in(id, name)->property("text").toString();
    }
    bool isOn(QQuickItem* row) const { return in(row, "switch")->property("checked").toBool(); }
    bool isOn(const QString& id, const char* row) const { return isOn(in(id, row)); }
    /// Flips the switch inside `row` as a click would.
    void flip(QQuickItem* row) {
        QQuickItem* control = in(row, "switch");
        control->setProperty("checked", !control->property("checked").toBool());
        QMetaObject::invokeMethod(control, "toggled");
        QmlHarness::settle();
    }
    std::size_t sent(std::uint16_t command) const {
        return p.earbuds.earbuds.received(command).size();
    }
    ConnectedDevice& onEarbuds(const QString& id) {
        for (ConnectedDevice& device : p.state().devices) {
            if (device.id == id) {
                return device;
            }
        }
        throw std::out_of_range("no such host");
    }

    PageHarness p;
};

} // namespace

TEST(DevicesPageTest, EachHostShowsItsStateAndOnlyConnectedOnesTheirPriorities) {
    DevicesPage d;
    ASSERT_TRUE(d.p.shown("multiConnectionCard"));
    EXPECT_TRUE(d.isOn(d.p.item("multiConnectionCard")));
    EXPECT_FALSE(d.p.shown("noDevices"));

    const struct {
        QString id;
        const char* symbol;
        const char* state;
        const char* control;
        bool accent;
        bool priorities;
    } hosts[] = {
        {pagePhoneID, "iphone", "Connected", "Disconnect", false, true},
        {pageComputerID, "laptopcomputer", "This computer \u00B7 Playing", "Disconnect", false,
         true},
        {pageLaptopID, "laptopcomputer", "Not connected", "Connect", true, false},
    };
    for (const auto& h : hosts) {
        SCOPED_TRACE(h.id.toStdString());
        ASSERT_NE(d.card(h.id), nullptr);
        EXPECT_EQ(d.in(h.id, "deviceSymbol")->property("systemName").toString(),
                  QLatin1String(h.symbol));
        EXPECT_EQ(d.text(h.id, "deviceState"), QString::fromUtf8(h.state));
        EXPECT_EQ(d.text(h.id, "connectButton"), QLatin1String(h.control));
        EXPECT_EQ(d.in(h.id, "connectButton")->property("accent").toBool(), h.accent);
        EXPECT_FALSE(d.in(h.id, "connectIcon")->isVisible());
        EXPECT_FALSE(d.in(h.id, "audioPriorityIcon")->isVisible());
        for (const char* part : {"priorityDivider", "audioPriority", "voicePriority"}) {
            EXPECT_EQ(d.in(h.id, part)->isVisible(), h.priorities) << part;
        }
    }

    // The phone has all audio: its voice priority is dimmed and takes no flips.
    QQuickItem* voice = d.in(pagePhoneID, "voicePriority");
    EXPECT_TRUE(d.isOn(pagePhoneID, "audioPriority"));
    EXPECT_FALSE(voice->isEnabled());
    EXPECT_DOUBLE_EQ(voice->opacity(), 0.45);
    EXPECT_TRUE(d.in(pageComputerID, "voicePriority")->isEnabled());
    EXPECT_DOUBLE_EQ(d.in(pageComputerID, "voicePriority")->opacity(), 1.0);
}

TEST(DevicesPageTest, ConnectDisconnectAndPrioritiesReachTheEarbuds) {
    DevicesPage d;
    d.p.qml->click(d.in(pageLaptopID, "connectButton"));
    d.p.advance(3s);
    EXPECT_TRUE(d.onEarbuds(pageLaptopID).isConnected);
    EXPECT_EQ(d.text(pageLaptopID, "deviceState"), QStringLiteral("Connected"));
    EXPECT_EQ(d.text(pageLaptopID, "connectButton"), QStringLiteral("Disconnect"));
    ASSERT_TRUE(d.in(pageLaptopID, "audioPriority")->isVisible());

    // All audio to the laptop takes it from the phone at once, and voice from everyone.
    d.flip(d.in(pageComputerID, "voicePriority"));
    EXPECT_TRUE(d.isOn(pageComputerID, "voicePriority"));
    d.flip(d.in(pageLaptopID, "audioPriority"));
    EXPECT_TRUE(d.isOn(pageLaptopID, "audioPriority"));
    EXPECT_FALSE(d.isOn(pagePhoneID, "audioPriority"));
    EXPECT_FALSE(d.isOn(pageComputerID, "voicePriority"));
    EXPECT_FALSE(d.in(pageLaptopID, "voicePriority")->isEnabled());
    EXPECT_TRUE(d.in(pagePhoneID, "voicePriority")->isEnabled());
    d.p.advance(2s);
    EXPECT_TRUE(d.onEarbuds(pageLaptopID).audioPriority);
    EXPECT_FALSE(d.onEarbuds(pagePhoneID).audioPriority);
    EXPECT_TRUE(d.isOn(pageLaptopID, "audioPriority"));

    d.p.qml->click(d.in(pagePhoneID, "connectButton"));
    d.p.advance(3s);
    EXPECT_FALSE(d.onEarbuds(pagePhoneID).isConnected);
    EXPECT_EQ(d.text(pagePhoneID, "connectButton"), QStringLiteral("Connect"));
    EXPECT_FALSE(d.in(pagePhoneID, "audioPriority")->isVisible());
}

TEST(DevicesPageTest, TurningMultiConnectionOffAsksFirstAndOnDoesNot) {
    DevicesPage d;
    QQuickItem* card = d.p.item("multiConnectionCard");
    auto* dialog = d.p.qml->find("multiOffConfirm");

    d.flip(card);
    ASSERT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Turn off multi-connection?"));
    EXPECT_TRUE(d.isOn(card)); // still what the earbuds say
    d.p.answer(QStringLiteral("multiOffCancelButton"));
    d.p.advance();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(d.sent(CommandID::setMultiConnect), 0U);
    EXPECT_TRUE(d.isOn(card));

    d.flip(card);
    ASSERT_TRUE(dialog->property("visible").toBool());
    d.p.answer(QStringLiteral("multiOffConfirmButton"));
    d.p.advance();
    EXPECT_EQ(d.sent(CommandID::setMultiConnect), 1U);
    EXPECT_FALSE(d.p.state().multiConnect);
    EXPECT_FALSE(d.isOn(card));

    d.flip(card);
    EXPECT_FALSE(dialog->property("visible").toBool());
    d.p.advance();
    EXPECT_EQ(d.sent(CommandID::setMultiConnect), 2U);
    EXPECT_TRUE(d.p.state().multiConnect);
}

TEST(DevicesPageTest, TheListIsReadOnEveryVisitAndShowsWhatIsKnown) {
    {
        // Earbuds that never say whether they allow several hosts, and know none.
        PageHarness p;
        p.earbuds.earbuds.setIgnored(CommandID::multiConnect);
        p.state().devices.clear();
        p.show(QStringLiteral("DevicesPage"));
        p.advance(10s);
        EXPECT_FALSE(p.shown("multiConnectionCard"));
        EXPECT_TRUE(p.shown("noDevices"));
        EXPECT_TRUE(p.item("page")->isEnabled());

        const auto reads = p.earbuds.earbuds.received(CommandID::devices).size();
        p.qml->show(QStringLiteral("ThemedRoot { DevicesPage {} }"), QSize(560, 800));
        EXPECT_EQ(p.earbuds.earbuds.received(CommandID::devices).size(), reads + 1);
    }
    // Without the earbuds the page is inert and still asks; the read fails quietly.
    DevicesPage d(false);
    EXPECT_FALSE(d.p.item("page")->isEnabled());
    EXPECT_TRUE(d.p.shown("noDevices"));
    EXPECT_FALSE(d.p.shown("multiConnectionCard"));
    d.p.advance(10s);
    EXPECT_FALSE(d.p.earbuds.client->lastError().has_value());
}

TEST(DeviceRowTest, ThePanelFormShowsPriorityIconsAndARoundControl) {
    DevicesPage d;
    const auto row = [&](int index) {
        return qobject_cast<QQuickItem*>(d.p.qml->create(
            QStringLiteral("DeviceRow { device: Client.devices[%1]; showsPriorityIcons: true }")
                .arg(index)));
    };
    QQuickItem* phone = row(0);
    QQuickItem* computer = row(1);
    QQuickItem* laptop = row(2);
    ASSERT_TRUE(phone && computer && laptop);

    const struct {
        QQuickItem* row;
        const char* control;
        bool icons;
    } cases[] = {
        {phone, "Disconnect", true},
        {computer, "Disconnect this computer", true},
        {laptop, "Connect", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(c.row->property("controlText").toString(), QLatin1String(c.control));
        EXPECT_TRUE(d.in(c.row, "connectIcon")->isVisible());
        EXPECT_FALSE(d.in(c.row, "connectButton")->isVisible());
        EXPECT_EQ(d.in(c.row, "audioPriorityIcon")->isVisible(), c.icons);
        EXPECT_EQ(d.in(c.row, "voicePriorityIcon")->isVisible(), c.icons);
    }
    // All audio on the phone locks its voice icon; pressing the lock gives it up.
    EXPECT_FALSE(d.in(phone, "voicePriorityIcon")->isEnabled());
    EXPECT_TRUE(d.in(computer, "voicePriorityIcon")->isEnabled());
    QMetaObject::invokeMethod(d.in(phone, "audioPriorityIcon"), "clicked");
    QmlHarness::settle();
    EXPECT_FALSE(d.p.earbuds.client->devices().at(0).audioPriority);
    EXPECT_TRUE(d.in(phone, "voicePriorityIcon")->isEnabled());
}
