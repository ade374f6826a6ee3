#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// Wear reads sent while the earbuds answer nothing else, counted over a stretch of time.
std::size_t wearPollsDuring(ClientHarness& h, std::chrono::milliseconds span) {
    h.earbuds.clearReceived();
    h.clock.advance(span);
    return h.earbuds.received(CommandID::wear).size();
}

class PollWear : public ::testing::Test {
protected:
    void SetUp() override {
        h.earbuds.state().autoPause = true;
        h.connected();
        ASSERT_EQ(h.client->autoPause(), true);
        ASSERT_FALSE(h.client->computerIsStreaming().has_value());
    }
    ClientHarness h;
};

} // namespace

TEST_F(PollWear, RarelyWhenNothingPlays) {
    // Every seventh 0.8-s tick (about 5.6 s); the liveness check adds a keep-alive on a 2-s
    // tick after 8/3 s of silence. Far fewer than one read per tick either way.
    EXPECT_LE(wearPollsDuring(h, 8000ms), 5u);
}

TEST_F(PollWear, EveryTickWhileMusicPlays) {
    h.audio.outputs = QStringList{QStringLiteral("com.spotify.client")};
    EXPECT_EQ(wearPollsDuring(h, 8000ms), 10u);
}

TEST_F(PollWear, EveryTickWhileTheEarbudsSayThisComputerStreams) {
    h.client->computerIDOverride = QStringLiteral("a1b2c3d4e5f6");
    h.earbuds.sendDeviceEvent(
        std::vector<Parameter>{{5, {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x09}}});
    h.clock.advance(100ms);
    ASSERT_EQ(h.client->computerIsStreaming(), true);
    EXPECT_EQ(wearPollsDuring(h, 8000ms), 10u);
}

TEST_F(PollWear, NothingWithoutTheEarbudsPauseSetting) {
    h.earbuds.state().autoPause = false;
    h.client->refresh();
    h.clock.advance(3s);
    ASSERT_EQ(h.client->autoPause(), false);
    h.audio.outputs = QStringList{QStringLiteral("com.spotify.client")};
    // Only keep-alives remain (sent on the 2-s tick while the pause setting is off).
    EXPECT_LE(wearPollsDuring(h, 8000ms), 4u);
}
