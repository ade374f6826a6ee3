#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString gaveUpMessage =
    QStringLiteral("Could not bring the audio to this computer. Try again.");
const QString bringComputerID = QStringLiteral("0a0b0c0d0e0f");

QString started(const char* status) {
    return QStringLiteral("bring audio to this computer: started (status %1)")
        .arg(QString::fromLatin1(status));
}
const QString broughtLine = QStringLiteral("bring audio to this computer: done");
const QString gaveUp = QStringLiteral("bring audio to this computer: gave up");

/// Earbuds that know a phone, which has audio priority, and this computer.
struct BringAudioFixture : ::testing::Test {
    void SetUp() override {
        h.enableLog();
        ConnectedDevice phone;
        phone.id = QStringLiteral("665544332211");
        phone.kind = DeviceKind::phone;
        phone.isConnected = true;
        phone.audioPriority = true;
        ConnectedDevice computer;
        computer.id = bringComputerID;
        computer.kind = DeviceKind::computer;
        h.earbuds.state().devices = {phone, computer};
    }

    /// Starts the client with the earbuds' link to this computer up or down.
    FreeBudsClient& start(bool linkUp) {
        h.bluetooth.setConnected(ClientHarness::address, linkUp);
        FreeBudsClient& c = h.make();
        c.computerIDOverride = bringComputerID;
        c.start();
        h.clock.advance(3s);
        h.earbuds.clearReceived();
        return c;
    }
    ConnectedDevice& computerOnEarbuds() { return h.earbuds.state().devices[1]; }
    std::size_t sent(std::uint16_t command) const { return h.earbuds.received(command).size(); }

    ClientHarness h;
};

} // namespace

TEST_F(BringAudioFixture, AlreadyHereWithPriorityIsDoneAfterOneListRead) {
    computerOnEarbuds().isConnected = true;
    computerOnEarbuds().audioPriority = true;
    FreeBudsClient& client = start(true);
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);

    client.bringAudioToThisComputer();
    h.clock.advance(5s);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_EQ(sent(CommandID::devices), 1u);
    EXPECT_EQ(sent(CommandID::deviceStep) + sent(CommandID::setPriority), 0u);
    EXPECT_EQ(h.logLines(QStringLiteral("audio")),
              (QStringList{started("connected"), broughtLine}));
}

TEST_F(BringAudioFixture, ConnectedWithoutPriorityTakesIt) {
    computerOnEarbuds().isConnected = true;
    FreeBudsClient& client = start(true);

    client.bringAudioToThisComputer();
    const auto& shown = client.devices();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].isThisComputer && shown[1].audioPriority) << "shown at once";
    EXPECT_FALSE(shown[0].audioPriority);
    const auto step = h.earbuds.received(CommandID::deviceStep);
    const auto voice = h.earbuds.received(CommandID::setPriority);
    ASSERT_EQ(step.size(), 1u);
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(step[0].value(8), computerOnEarbuds().address());
    EXPECT_EQ(voice[0].value(1), Bytes(6, 0));

    h.clock.advance(2s);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_TRUE(computerOnEarbuds().audioPriority);
    EXPECT_EQ(client.lastError(), std::nullopt);
    EXPECT_EQ(h.logLines(QStringLiteral("audio")),
              (QStringList{started("connected"), broughtLine}));
}

TEST_F(BringAudioFixture, EarbudsElsewhereAreConnectedAndGiveThisComputerTheAudio) {
    // The control channel comes over this computer's link: once it is open, the earbuds
    // list this computer as connected.
    h.earbuds.state().channelHost = bringComputerID;
    h.bluetooth.setConnectConnects(true);
    FreeBudsClient& client = start(false);
    ASSERT_EQ(client.status(), FreeBudsClient::Status::disconnected);

    client.bringAudioToThisComputer();
    EXPECT_TRUE(client.bringingAudio());
    EXPECT_EQ(h.bluetooth.connectCalls(ClientHarness::address), 1);
    h.clock.advance(10s);
    EXPECT_EQ(client.status(), FreeBudsClient::Status::connected);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_TRUE(computerOnEarbuds().isConnected);
    EXPECT_TRUE(computerOnEarbuds().audioPriority);
    EXPECT_FALSE(h.earbuds.state().devices[0].audioPriority);
    EXPECT_EQ(client.lastError(), std::nullopt);
    EXPECT_EQ(h.logLines(QStringLiteral("audio")),
              (QStringList{started("disconnected"), broughtLine}));
}

TEST_F(BringAudioFixture, GivesUpAfterTwentyFiveSecondsWhenTheEarbudsNeverConnect) {
    h.bluetooth.setConnectConnects(false);
    FreeBudsClient& client = start(false);

    client.bringAudioToThisComputer();
    h.clock.advance(1s);
    client.bringAudioToThisComputer(); // ignored while a run is in progress
    EXPECT_EQ(h.bluetooth.connectCalls(ClientHarness::address), 1);
    h.clock.advance(23999ms);
    EXPECT_TRUE(client.bringingAudio());
    EXPECT_EQ(client.lastError(), std::nullopt);
    h.clock.advance(1ms);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_EQ(client.lastError(), gaveUpMessage);
    EXPECT_EQ(h.logLines(QStringLiteral("audio")), (QStringList{started("disconnected"), gaveUp}));

    // Another run may start now, and a success leaves the message alone.
    h.bluetooth.setConnectConnects(true);
    h.earbuds.state().channelHost = bringComputerID;
    client.bringAudioToThisComputer();
    h.clock.advance(10s);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_EQ(h.logLines(QStringLiteral("audio")).last(), broughtLine);
    EXPECT_TRUE(computerOnEarbuds().audioPriority);
}

TEST_F(BringAudioFixture, GivesUpTwentyFiveSecondsAfterConnectingWhenThisComputerIsNeverListed) {
    FreeBudsClient& client = start(true);
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);

    client.bringAudioToThisComputer();
    // The list is read at once, after 2.75 s and then every 3 s.
    EXPECT_EQ(sent(CommandID::devices), 1u);
    h.clock.advance(2749ms);
    EXPECT_EQ(sent(CommandID::devices), 1u);
    h.clock.advance(1ms);
    EXPECT_EQ(sent(CommandID::devices), 2u);
    h.clock.advance(3000ms);
    EXPECT_EQ(sent(CommandID::devices), 3u);

    h.clock.advance(25000ms - 5750ms - 1ms);
    EXPECT_TRUE(client.bringingAudio());
    h.clock.advance(1ms);
    EXPECT_FALSE(client.bringingAudio());
    EXPECT_EQ(sent(CommandID::devices), 9u);
    EXPECT_EQ(sent(CommandID::deviceStep) + sent(CommandID::setPriority), 0u);
    EXPECT_EQ(client.lastError(), gaveUpMessage);
    EXPECT_EQ(h.logLines(QStringLiteral("audio")), (QStringList{started("connected"), gaveUp}));
}
