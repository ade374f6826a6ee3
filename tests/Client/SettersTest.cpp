#include "Link/CommandID.h"
#include "Link/GestureCode.h"
#include "support/ClientHarness.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QString settersRefused =
    QStringLiteral("The earbuds did not accept that change. The previous value is shown.");

using Items = std::vector<Parameter>;

std::string frame(std::uint16_t command, Items items) {
    return hexString(HuaweiPacket(command, std::move(items)).encoded());
}

/// The frames the earbuds received, without the wear reads of the liveness check.
std::vector<std::string> sentFrames(const EmulatedEarbuds& earbuds) {
    std::vector<std::string> out;
    for (const HuaweiPacket& p : earbuds.received()) {
        if (p.command != CommandID::wear) {
            out.push_back(hexString(p.encoded()));
        }
    }
    return out;
}

struct SetterCase {
    const char* name;
    std::function<void(FreeBudsClient&)> call;
    std::string write;
    std::string readBack;
};

} // namespace

TEST(ClientSetters, EachSetterWritesItsFrameAndReadsBack) {
    const std::string ancRead = frame(0x2B2A, {{1, {}}, {2, {}}});
    const auto featureRead = [](std::uint8_t code) {
        return frame(0x2BB4, {{1, {code}}, {2, {}}});
    };
    const std::string doubleTapRead = frame(0x0120, {{1, {}}, {2, {}}, {4, {}}});
    const std::vector<SetterCase> cases{
        {"mode off", [](auto& c) { c.setANCMode(ANCMode::off); }, frame(0x2B04, {{1, {0, 0}}}),
         ancRead},
        {"mode awareness", [](auto& c) { c.setANCMode(ANCMode::awareness); },
         frame(0x2B04, {{1, {2, 0xFF}}}), ancRead},
        {"mode cancellation", [](auto& c) { c.setANCMode(ANCMode::cancellation); },
         frame(0x2B04, {{1, {1, 0xFF}}}), ancRead},
        {"cancellation normal", [](auto& c) { c.setCancellationLevel(CancellationLevel::normal); },
         frame(0x2B04, {{1, {1, 0}}}), ancRead},
        {"cancellation comfort",
         [](auto& c) { c.setCancellationLevel(CancellationLevel::comfort); },
         frame(0x2B04, {{1, {1, 1}}}), ancRead},
        {"awareness voice boost", [](auto& c) { c.setAwarenessLevel(AwarenessLevel::voiceBoost); },
         frame(0x2B04, {{1, {2, 1}}}), ancRead},
        {"awareness adaptive", [](auto& c) { c.setAwarenessLevel(AwarenessLevel::adaptive); },
         frame(0x2B04, {{1, {2, 4}}, {3, {1}}, {4, {5}}}), ancRead},
        {"intensity above range", [](auto& c) { c.setAdaptiveIntensity(15); },
         frame(0x2B04, {{1, {2, 4}}, {3, {1}}, {4, {10}}}), ancRead},
        {"intensity below range", [](auto& c) { c.setAdaptiveIntensity(-3); },
         frame(0x2B04, {{1, {2, 4}}, {3, {1}}, {4, {0}}}), ancRead},
        {"spatial head tracking", [](auto& c) { c.setSpatialAudio(SpatialAudio::headTracking); },
         frame(0x2BB4, {{1, {24}}, {2, {1}}}), featureRead(24)},
        {"adaptive volume", [](auto& c) { c.setAdaptiveVolume(true); },
         frame(0x2BB4, {{1, {2}}, {2, {1}}}), featureRead(2)},
        {"conversation awareness", [](auto& c) { c.setConversationAwareness(true); },
         frame(0x2BB4, {{1, {27}}, {2, {1}}}), featureRead(27)},
        {"single earbud", [](auto& c) { c.setSingleEarbudANC(true); },
         frame(0x2BB4, {{1, {5}}, {2, {1}}}), featureRead(5)},
        {"head control off", [](auto& c) { c.setHeadControl(false); },
         frame(0x2BB4, {{1, {11}}, {2, {0}}}), featureRead(11)},
        {"equalizer bass", [](auto& c) { c.setEqualizer(EqualizerPreset::bass); },
         frame(0x2B49, {{1, {2}}}), frame(0x2B4A, {{2, {}}})},
        {"equalizer classic", [](auto& c) { c.setEqualizer(EqualizerPreset::classic); },
         frame(0x2B49, {{1, {201}},
                        {2, {10}},
                        {5, {1}},
                        {3, {0xFB, 20, 30, 10, 0, 0, 0xE7, 0xF6, 10, 0}},
                        {4, {'2', '0', '1'}}}),
         frame(0x2B4A, {{2, {}}})},
        {"auto-pause on", [](auto& c) { c.setAutoPause(true); }, frame(0x2B10, {{1, {1}}}),
         frame(0x2B11, {{1, {}}})},
        {"low latency on", [](auto& c) { c.setLowLatency(true); }, frame(0x2B6C, {{1, {1}}}),
         frame(0x2B6C, {{2, {}}})},
        {"sound quality", [](auto& c) { c.setSoundPreference(SoundPreference::quality); },
         frame(0x2BA2, {{1, {1}}}), frame(0x2BA3, {{1, {}}})},
        {"case tone off", [](auto& c) { c.setCaseTone(false); }, frame(0x2BB1, {{1, {0}}}),
         frame(0x2BB1, {{2, {}}, {3, {}}})},
        {"pinch twice in call",
         [](auto& c) {
             c.setPinch({PinchKind::twice, true}, 1);
         },
         frame(0x2B92, {{1, {1}}, {2, {1}}, {3, {1}}, {4, {1}}}),
         frame(0x2B93, {{1, {1}}, {2, {1}}})},
        {"pinch once",
         [](auto& c) {
             c.setPinch({PinchKind::once, false}, 3);
         },
         frame(0x2B92, {{1, {0}}, {2, {2}}, {3, {3}}, {4, {3}}}),
         frame(0x2B93, {{1, {0}}, {2, {2}}})},
        {"pinch hold right", [](auto& c) { c.setPinchHold(Side::right, 6); },
         frame(0x2B92, {{1, {3}}, {2, {0}}, {4, {6}}}), frame(0x2B93, {{1, {3}}, {2, {0}}})},
        {"pinch hold left", [](auto& c) { c.setPinchHold(Side::left, 5); },
         frame(0x2B92, {{1, {3}}, {2, {0}}, {3, {5}}}), frame(0x2B93, {{1, {3}}, {2, {0}}})},
        {"double tap none", [](auto& c) { c.setDoubleTap(GestureCode::none); },
         frame(0x011F, {{1, {0xFF}}, {2, {0xFF}}}), doubleTapRead},
        {"double tap in call", [](auto& c) { c.setDoubleTapInCall(0); }, frame(0x011F, {{4, {0}}}),
         doubleTapRead},
        {"triple tap left", [](auto& c) { c.setTripleTap(Side::left, 2); },
         frame(0x0125, {{1, {2}}}), frame(0x0126, {{1, {}}, {2, {}}})},
        {"triple tap right", [](auto& c) { c.setTripleTap(Side::right, 7); },
         frame(0x0125, {{2, {7}}}), frame(0x0126, {{1, {}}, {2, {}}})},
        {"hold right", [](auto& c) { c.setHold(Side::right, 0); }, frame(0x2B16, {{2, {0}}}),
         frame(0x2B17, {{1, {}}, {2, {}}})},
        {"noise-control cycle", [](auto& c) { c.setANCCycle(4); },
         frame(0x2B18, {{1, {4}}, {2, {4}}}), frame(0x2B19, {{1, {}}, {2, {}}})},
        {"swipe none", [](auto& c) { c.setSwipe(-1); }, frame(0x2B1E, {{1, {0xFF}}, {2, {0xFF}}}),
         frame(0x2B1F, {{1, {}}, {2, {}}})},
    };

    ClientHarness h;
    auto& client = h.connected();
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.earbuds.clearReceived();
        c.call(client);
        h.clock.advance(5s);
        EXPECT_EQ(sentFrames(h.earbuds), (std::vector<std::string>{c.write, c.readBack}));
        EXPECT_EQ(client.lastError(), std::nullopt);
    }
    // The earbuds took every write; the client shows what they answered.
    EXPECT_EQ(client.gestures().swipe, GestureCode::none);
    EXPECT_EQ(client.gestures().tripleTapRight, 7);
    EXPECT_EQ(client.lowLatency(), true);
    EXPECT_EQ(client.equalizer(), 201);
}

TEST(ClientSetters, ValueIsShownAtOnceAndComesBackWithTheMessageWhenRefused) {
    ClientHarness h;
    h.enableLog();
    auto& client = h.connected();
    ASSERT_EQ(client.anc().mode, ANCMode::cancellation);
    h.earbuds.setIgnored(CommandID::noiseControl);

    const int before = h.changes;
    client.setANCMode(ANCMode::awareness);
    EXPECT_GT(h.changes, before);
    EXPECT_EQ(client.anc().mode, ANCMode::awareness);
    h.clock.advance(2s); // the write's pause and most of the read-back's time-out
    EXPECT_EQ(client.anc().mode, ANCMode::awareness);
    EXPECT_EQ(client.lastError(), std::nullopt);

    h.clock.advance(1s);
    EXPECT_EQ(client.anc().mode, ANCMode::cancellation);
    EXPECT_EQ(client.lastError(), settersRefused);
    EXPECT_EQ(h.logLines(QStringLiteral("change")),
              QStringList{QStringLiteral("not confirmed: The earbuds did not answer.")});

    // A confirmed change clears the message.
    h.earbuds.setIgnored(CommandID::noiseControl, false);
    client.setCancellationLevel(CancellationLevel::ultra);
    h.clock.advance(3s);
    EXPECT_EQ(client.lastError(), std::nullopt);
    EXPECT_EQ(client.anc().cancellationLevel, CancellationLevel::ultra);
}

TEST(ClientSetters, WithoutAChannelTheValueFlickersBack) {
    ClientHarness h;
    auto& client = h.make();
    std::vector<std::optional<bool>> shown;
    QObject::connect(&client, &FreeBudsClient::changed,
                     [&] { shown.push_back(client.lowLatency()); });
    client.setLowLatency(true);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), true);
    EXPECT_EQ(client.lowLatency(), std::nullopt);
    EXPECT_EQ(client.lastError(), settersRefused);
}

TEST(ClientSetters, UnconditionalRevertOverridesAnAnswerConditionalKeepsIt) {
    ClientHarness h;
    auto& client = h.connected();
    ASSERT_EQ(client.spatialAudio(), SpatialAudio::off);
    ASSERT_EQ(client.gestures().doubleTap, GestureCode::tapPlayPause);

    // Neither the writes nor the reads are answered; meanwhile the earbuds report other
    // values of both settings on their own.
    for (const std::uint16_t id :
         {CommandID::feature, CommandID::setDoubleTap, CommandID::doubleTap}) {
        h.earbuds.setIgnored(id);
    }
    client.setSpatialAudio(SpatialAudio::headTracking);
    client.setDoubleTap(GestureCode::tapNext);
    h.earbuds.sendPacket(HuaweiPacket(CommandID::feature, {{1, {24}}, {2, {2}}}));
    h.earbuds.sendPacket(HuaweiPacket(CommandID::doubleTap, {{1, {7}}, {2, {7}}}));
    h.clock.runDue();
    EXPECT_EQ(client.spatialAudio(), SpatialAudio::fixed);
    EXPECT_EQ(client.gestures().doubleTap, 7);

    h.clock.advance(5s);
    EXPECT_EQ(client.lastError(), settersRefused);
    EXPECT_EQ(client.spatialAudio(), SpatialAudio::off);
    EXPECT_EQ(client.gestures().doubleTap, 7);
}

TEST(ClientSetters, ConditionalRevertPutsBackWhatItReplaced) {
    ClientHarness h;
    auto& client = h.connected();
    const PinchSlot slot{PinchKind::twice, false};
    const auto before = client.gestures().pinch.at(slot);
    h.earbuds.setIgnored(CommandID::pinch);
    client.setPinch(slot, GestureCode::none);
    EXPECT_EQ(client.gestures().pinch.at(slot), GestureCode::none);
    h.clock.advance(5s);
    EXPECT_EQ(client.gestures().pinch.at(slot), before);
    EXPECT_EQ(client.lastError(), settersRefused);
}

TEST(ClientSetters, AdaptiveAwarenessShowsAnUnreadIntensityAsFiveAndTakesBothBack) {
    ClientHarness h;
    h.earbuds.state().anc.adaptiveIntensity.reset();
    auto& client = h.connected();
    ASSERT_EQ(client.anc().adaptiveIntensity, std::nullopt);
    ASSERT_EQ(client.anc().awarenessLevel, std::nullopt); // only the active mode's level is sent

    h.earbuds.setIgnored(CommandID::noiseControl);
    client.setAwarenessLevel(AwarenessLevel::adaptive);
    EXPECT_EQ(client.anc().awarenessLevel, AwarenessLevel::adaptive);
    EXPECT_EQ(client.anc().adaptiveIntensity, 5);
    EXPECT_EQ(client.anc().mode, ANCMode::cancellation); // a level setter never shows a mode
    h.clock.advance(3s);
    EXPECT_EQ(client.anc().awarenessLevel, std::nullopt);
    EXPECT_EQ(client.anc().adaptiveIntensity, std::nullopt);
}

TEST(ClientSetters, CaseOpeningToneWritesBackTheFreshBlock) {
    ClientHarness h;
    auto& client = h.connected();
    ASSERT_EQ(client.caseOpeningTone(), true);

    // The block changed on the earbuds since the read round; the write carries the new one.
    h.earbuds.state().caseOptions = {0x01, 0x00, 0x05};
    h.earbuds.clearReceived();
    client.setCaseOpeningTone(true);
    EXPECT_EQ(client.caseOpeningTone(), true);
    h.clock.advance(5s);
    const std::string read = frame(0x2BB4, {{1, {16}}, {2, {}}});
    EXPECT_EQ(sentFrames(h.earbuds),
              (std::vector<std::string>{read, frame(0x2BB4, {{1, {16}}, {2, {0x01, 0x01, 0x05}}}),
                                        read}));
    EXPECT_EQ(client.caseOpeningTone(), true);
    EXPECT_EQ(h.earbuds.state().caseOptions, (Bytes{0x01, 0x01, 0x05}));
}

TEST(ClientSetters, CaseOpeningToneRevertsToTheFreshValueOrTheOldOne) {
    ClientHarness h;
    auto& client = h.connected();
    ASSERT_EQ(client.caseOpeningTone(), true);

    // The fresh read finds the tone off, then the write is not confirmed: off comes back,
    // not the on shown before the call.
    h.earbuds.setIgnored(CommandID::feature);
    client.setCaseOpeningTone(true);
    h.earbuds.sendPacket(HuaweiPacket(CommandID::feature, {{1, {16}}, {2, {0x01, 0x00, 0x00}}}));
    h.clock.runDue();
    EXPECT_EQ(client.caseOpeningTone(), true); // shown again after the fresh read
    EXPECT_EQ(client.caseOptionsBlock(), (Bytes{0x01, 0x00, 0x00}));
    h.clock.advance(5s);
    EXPECT_EQ(client.caseOpeningTone(), false);
    EXPECT_EQ(client.lastError(), settersRefused);

    // The fresh read itself fails: the value from before the call comes back.
    client.setCaseOpeningTone(true);
    EXPECT_EQ(client.caseOpeningTone(), true);
    h.clock.advance(10s);
    EXPECT_EQ(client.caseOpeningTone(), false);
}

TEST(ClientSetters, CaseOpeningToneDoesNothingWithoutTheBlock) {
    ClientHarness h;
    h.earbuds.state().caseOptions.clear();
    auto& client = h.connected();
    h.earbuds.clearReceived();
    const int before = h.changes;
    client.setCaseOpeningTone(true);
    EXPECT_EQ(h.changes, before); // nothing published
    h.clock.advance(5s);
    EXPECT_EQ(client.caseOpeningTone(), std::nullopt);
    EXPECT_TRUE(h.earbuds.received(CommandID::feature).empty());
}

TEST(ClientSetters, AutoPausePromptsOnceAndOnlyWhenTurningOn) {
    ClientHarness h;
    auto& client = h.connected();
    int prompts = 0;
    client.promptForPlaybackControl = [&prompts] { ++prompts; };
    client.setAutoPause(false);
    EXPECT_EQ(prompts, 0);
    client.setAutoPause(true);
    client.setAutoPause(true);
    h.clock.advance(5s);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(client.autoPause(), true);
}

TEST(ClientSetters, ABurstOfModeChangesEndsShowingWhatTheEarbudsHold) {
    // Hundreds of changes within seconds (a held hot key, a script of D-Bus calls): many of
    // their read-backs wait so long for the noise-control read that they give up as busy.
    // None of them may put back a value that is older than what the earbuds hold.
    const std::array modes{ANCMode::off, ANCMode::awareness, ANCMode::cancellation};
    for (const auto spacing : {1ms, 5ms, 12ms}) {
        SCOPED_TRACE(spacing.count());
        ClientHarness h;
        h.earbuds.setLatency(10ms);
        auto& client = h.connected();
        for (int i = 0; i < 500; ++i) {
            client.setANCMode(modes[(i * 7 + i / 3) % modes.size()]);
            h.clock.advance(spacing);
        }
        h.clock.advance(60s);
        ASSERT_TRUE(client.anc().mode.has_value());
        EXPECT_EQ(client.anc().mode, h.earbuds.state().anc.mode);
        EXPECT_EQ(h.earbuds.state().anc.mode, modes[(499 * 7 + 499 / 3) % modes.size()]);
    }
}
