#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString hostsRefused =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");
const Bytes noHost(6, 0);

ConnectedDevice host(const char* id, const char* name, DeviceKind kind, bool connected,
                     bool audio = false, bool voice = false) {
    ConnectedDevice d;
    d.id = QString::fromLatin1(id);
    d.name = QString::fromLatin1(name);
    d.kind = kind;
    d.isConnected = connected;
    d.audioPriority = audio;
    d.voicePriority = voice;
    return d;
}

/// The items of the host packets (0x2B33 and 0x2B32) in the order the earbuds got them.
using Sent = std::pair<std::uint16_t, Parameter>;

std::vector<Sent> hostPackets(const EmulatedEarbuds& earbuds) {
    std::vector<Sent> out;
    for (const HuaweiPacket& p : earbuds.received()) {
        if (p.command == CommandID::deviceStep || p.command == CommandID::setPriority) {
            EXPECT_EQ(p.parameters.size(), 1u);
            out.emplace_back(p.command, p.parameters.front());
        }
    }
    return out;
}

std::size_t listReads(const EmulatedEarbuds& earbuds) {
    return earbuds.received(CommandID::devices).size();
}

/// Connected earbuds that know a phone (audio priority), a laptop (not connected) and a
/// tablet (voice priority).
struct HostsFixture : ::testing::Test {
    void SetUp() override {
        h.earbuds.state().devices = {phone, laptop, tablet};
        h.connected();
        ASSERT_EQ(client().devices().size(), 3u);
        h.earbuds.clearReceived();
    }
    FreeBudsClient& client() { return *h.client; }
    const ConnectedDevice& listed(const QString& id) {
        for (const ConnectedDevice& d : client().devices()) {
            if (d.id == id) {
                return d;
            }
        }
        throw std::runtime_error("not listed");
    }

    const ConnectedDevice phone =
        host("665544332211", "Phone", DeviceKind::phone, true, true, false);
    const ConnectedDevice laptop = host("0a0b0c0d0e0f", "Laptop", DeviceKind::computer, false);
    const ConnectedDevice tablet =
        host("a1a2a3a4a5a6", "Tablet", DeviceKind::other, true, false, true);
    ClientHarness h;
};

} // namespace

TEST_F(HostsFixture, ConnectAndDisconnectSendTheirStepsThenReadTheList) {
    struct Case {
        const char* what;
        std::function<void(FreeBudsClient&, const ConnectedDevice&)> call;
        std::vector<std::uint8_t> steps;
        bool connectedAfter;
    };
    const std::vector<Case> cases{
        {"connect",
         [](FreeBudsClient& c, const ConnectedDevice& d) { c.connect(d); },
         {4, 6, 1},
         true},
        {"disconnect",
         [](FreeBudsClient& c, const ConnectedDevice& d) { c.disconnect(d); },
         {5, 7, 2},
         false},
    };
    for (const Case& c : cases) {
        h.earbuds.clearReceived();
        const bool before = listed(laptop.id).isConnected;
        c.call(client(), laptop);
        EXPECT_EQ(listed(laptop.id).isConnected, before)
            << c.what << ": the list is not changed ahead";
        std::vector<Sent> expected;
        for (const std::uint8_t step : c.steps) {
            expected.emplace_back(CommandID::deviceStep, Parameter{step, laptop.address()});
            EXPECT_EQ(hostPackets(h.earbuds), expected) << c.what << ": 60 ms apart";
            h.clock.advance(60ms);
        }
        // The last step went out 60 ms ago; the list is read 1.26 s after it.
        h.clock.advance(1199ms);
        EXPECT_EQ(listReads(h.earbuds), 0u) << c.what;
        h.clock.advance(1ms);
        EXPECT_EQ(listReads(h.earbuds), 1u) << c.what;
        h.clock.advance(100ms);
        EXPECT_EQ(listed(laptop.id).isConnected, c.connectedAfter) << c.what;
    }
}

TEST_F(HostsFixture, PrioritiesShowAtOnceAndTheListReadAfterwardsHasTheLastWord) {
    struct Case {
        const char* what;
        std::function<void(FreeBudsClient&)> call;
        std::vector<Sent> packets;
        // Expected audio and voice flags of phone, laptop and tablet, shown at once.
        std::vector<std::pair<bool, bool>> shown;
    };
    const std::vector<Case> cases{
        {"audio to the laptop",
         [&](FreeBudsClient& c) { c.setAudioPriority(laptop, true); },
         {{CommandID::deviceStep, {8, laptop.address()}}, {CommandID::setPriority, {1, noHost}}},
         {{false, false}, {true, false}, {false, false}}},
        {"audio away from the phone",
         [&](FreeBudsClient& c) { c.setAudioPriority(phone, false); },
         {{CommandID::deviceStep, {9, phone.address()}}, {CommandID::setPriority, {1, noHost}}},
         {{false, false}, {false, false}, {false, true}}},
        {"voice to the phone",
         [&](FreeBudsClient& c) { c.setVoicePriority(phone, true); },
         {{CommandID::setPriority, {1, phone.address()}}},
         {{true, true}, {false, false}, {false, false}}},
        {"voice away from the tablet",
         [&](FreeBudsClient& c) { c.setVoicePriority(tablet, false); },
         {{CommandID::setPriority, {1, noHost}}},
         {{true, false}, {false, false}, {false, false}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the earbuds' first list.
        h.earbuds.state().devices = {phone, laptop, tablet};
        client().refreshDevices();
        h.clock.advance(1s);
        h.earbuds.clearReceived();

        c.call(client());
        const std::vector<ConnectedDevice> shown = client().devices();
        ASSERT_EQ(shown.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[i].audioPriority, c.shown[i].first) << c.what << " host " << i;
            EXPECT_EQ(shown[i].voicePriority, c.shown[i].second) << c.what << " host " << i;
        }
        EXPECT_EQ(hostPackets(h.earbuds), c.packets) << c.what;
        h.clock.advance(499ms);
        EXPECT_EQ(listReads(h.earbuds), 0u) << c.what;
        h.clock.advance(1ms);
        EXPECT_EQ(listReads(h.earbuds), 1u) << c.what;
        h.clock.advance(100ms);
        // What the emulated earbuds made of the packets is what the list shows now.
        for (const ConnectedDevice& d : h.earbuds.state().devices) {
            EXPECT_EQ(listed(d.id).audioPriority, d.audioPriority) << c.what;
            EXPECT_EQ(listed(d.id).voicePriority, d.voicePriority) << c.what;
        }
    }
}

TEST_F(HostsFixture, MultiConnectionShowsAtOnceAndComesBackWhenUnconfirmed) {
    ASSERT_EQ(client().multiConnect(), true);
    client().setMultiConnect(false);
    EXPECT_EQ(client().multiConnect(), false);
    h.clock.advance(3s);
    EXPECT_FALSE(h.earbuds.state().multiConnect);
    EXPECT_EQ(client().multiConnect(), false);
    EXPECT_EQ(client().lastError(), std::nullopt);

    h.earbuds.setIgnored(CommandID::multiConnect);
    client().setMultiConnect(true);
    EXPECT_EQ(client().multiConnect(), true);
    h.clock.advance(5s);
    EXPECT_EQ(client().multiConnect(), false);
    EXPECT_EQ(client().lastError(), hostsRefused);
}
