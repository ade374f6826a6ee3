#include "support/EmulatedEarbuds.h"
#include "Link/CommandID.h"
#include "Link/FeatureCode.h"
#include "Link/PacketDecoder.h"
#include "Link/Requests.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace std::chrono_literals;
using test::EmulatedEarbuds;

namespace {

/// The client's end: one transport, every chunk it receives, and the packets in them.
class EmulatedEarbudsTest : public ::testing::Test {
protected:
    void connect() {
        transport = earbuds.makeTransport();
        transport->onData = [this](const Bytes& chunk) { chunks.push_back(chunk); };
        transport->onClose = [this] { ++closes; };
        transport->open(0, [this](std::optional<TransportError> error) { openResult = error; });
        clock.runDue();
        ASSERT_TRUE(earbuds.isOpen());
    }

    void send(const HuaweiPacket& packet) {
        ASSERT_EQ(transport->send(packet.encoded()), std::nullopt);
    }

    /// The packets received so far, decoded from all chunks.
    std::vector<HuaweiPacket> packets() {
        PacketDecoder decoder;
        std::vector<HuaweiPacket> out;
        for (const Bytes& chunk : chunks) {
            for (HuaweiPacket& packet : decoder.feed(chunk, clock.monotonicNow())) {
                out.push_back(std::move(packet));
            }
        }
        return out;
    }

    /// Sends a request and returns what comes back within the latency.
    std::vector<HuaweiPacket> exchange(const HuaweiPacket& request) {
        chunks.clear();
        send(request);
        clock.advance(EmulatedEarbuds::defaultLatency);
        return packets();
    }

    test::VirtualClock clock;
    EmulatedEarbuds earbuds{clock};
    std::shared_ptr<ControlTransport> transport;
    std::vector<Bytes> chunks;
    std::optional<std::optional<TransportError>> openResult;
    int closes = 0;
};

Bytes bytes(std::initializer_list<std::uint8_t> list) {
    return Bytes(list);
}

} // namespace

TEST_F(EmulatedEarbudsTest, ReadIsAnsweredAfterTheLatencyNeverInsideSend) {
    connect();
    earbuds.state().anc.mode = ANCMode::awareness;
    earbuds.state().anc.awarenessLevel = AwarenessLevel::voiceBoost;

    send(HuaweiPacket::read(CommandID::noiseControl, {1, 2}));
    EXPECT_TRUE(chunks.empty());
    clock.advance(EmulatedEarbuds::defaultLatency - 1ms);
    EXPECT_TRUE(chunks.empty());
    clock.advance(1ms);

    const auto answers = packets();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].command, CommandID::noiseControl);
    // Level first, then the mode: the reverse of the write.
    EXPECT_EQ(answers[0].value(1), bytes({1, 2}));
    EXPECT_EQ(answers[0].byte(2), 5);
    ASSERT_EQ(earbuds.received().size(), 1u);
    EXPECT_EQ(earbuds.received()[0], HuaweiPacket::read(CommandID::noiseControl, {1, 2}));
}

TEST_F(EmulatedEarbudsTest, AnswersCarryTheStateInTheShapesTheClientReads) {
    connect();
    test::EarbudState& s = earbuds.state();
    s.battery.chargingCase = true;
    s.customEqualizers = {CustomEqualizer{101, QStringLiteral("Bass"), std::vector<int>(10, -3)}};
    s.equalizer = 101;
    s.caseOptions = bytes({3, 1, 7});
    ConnectedDevice laptop;
    laptop.id = QStringLiteral("a10b00ff102c");
    laptop.name = QStringLiteral("Laptop");
    laptop.kind = DeviceKind::computer;
    laptop.isConnected = true;
    laptop.isPlaying = true;
    s.devices.push_back(laptop);

    const auto battery = exchange(HuaweiPacket::read(CommandID::battery, {1, 2, 3}));
    ASSERT_EQ(battery.size(), 1u);
    EXPECT_EQ(battery[0].byte(1), 80);
    EXPECT_EQ(battery[0].value(2), bytes({80, 76, 55}));
    EXPECT_EQ(battery[0].value(3), bytes({0, 0, 1}));

    const auto info = exchange(HuaweiPacket::read(CommandID::deviceInfo, {0, 1, 2, 3}));
    ASSERT_EQ(info.size(), 1u);
    const QByteArray model = QStringLiteral("FreeBuds Pro 3").toUtf8();
    EXPECT_EQ(info[0].value(15), Bytes(model.begin(), model.end()));
    EXPECT_TRUE(info[0].value(7) && info[0].value(3) && info[0].value(9) && info[0].value(10));

    const auto eq = exchange(HuaweiPacket::read(CommandID::equalizer, {2}));
    ASSERT_EQ(eq.size(), 1u);
    EXPECT_EQ(eq[0].byte(2), 101);
    EXPECT_EQ(eq[0].value(3)->size(), s.offeredPresets.size());
    const Bytes record = *eq[0].value(8);
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(record[0], 101);
    EXPECT_EQ(record[2], 0xFD);
    EXPECT_EQ(Bytes(record.begin() + 12, record.begin() + 17), bytes({'B', 'a', 's', 's', 0}));

    const auto hosts = exchange(HuaweiPacket::read(CommandID::devices, {1}));
    ASSERT_EQ(hosts.size(), 2u);
    EXPECT_EQ(hosts[1].value(4), bytes({0xA1, 0x0B, 0x00, 0xFF, 0x10, 0x2C}));
    EXPECT_EQ(hosts[1].byte(5), 0x09);
    EXPECT_EQ(hosts[1].byte(6), 4);
    EXPECT_EQ(hosts[0].byte(6), 1);
    EXPECT_EQ(hosts[0].byte(13), 1);

    const auto block = exchange(
        HuaweiPacket::write(CommandID::feature, {{1, {FeatureCode::caseOptions}}, {2, {}}}));
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].value(2), bytes({3, 1, 7}));

    const auto hold = exchange(HuaweiPacket::write(CommandID::pinch, {{1, {3}}, {2, {0}}}));
    ASSERT_EQ(hold.size(), 1u);
    EXPECT_EQ(hold[0].byte(3), 6);
    EXPECT_EQ(hold[0].byte(4), 6);
}

TEST_F(EmulatedEarbudsTest, WritesChangeTheStateAndAreAcknowledged) {
    using State = test::EarbudState;
    struct Case {
        const char* name;
        HuaweiPacket write;
        std::function<bool(const State&)> applied;
    };
    const std::vector<Case> cases{
        {"mode keeps its level", HuaweiPacket::write(CommandID::setNoiseControl, {{1, {2, 0xFF}}}),
         [](const State& s) {
             return s.anc.mode == ANCMode::awareness &&
                    s.anc.awarenessLevel == AwarenessLevel::normal;
         }},
        {"cancellation level", HuaweiPacket::write(CommandID::setNoiseControl, {{1, {1, 2}}}),
         [](const State& s) { return s.anc.cancellationLevel == CancellationLevel::ultra; }},
        {"adaptive awareness", Requests::awareness(AwarenessLevel::adaptive, 8),
         [](const State& s) {
             return s.anc.awarenessLevel == AwarenessLevel::adaptive &&
                    s.anc.adaptiveIntensity == 8;
         }},
        {"auto-pause", HuaweiPacket::write(CommandID::setAutoPause, {{1, {1}}}),
         [](const State& s) { return s.autoPause; }},
        {"low latency", HuaweiPacket::write(CommandID::lowLatency, {{1, {1}}}),
         [](const State& s) { return s.lowLatency; }},
        {"sound preference", HuaweiPacket::write(CommandID::setSoundPreference, {{1, {1}}}),
         [](const State& s) { return s.soundPreference == SoundPreference::quality; }},
        {"preset", Requests::equalizer(EqualizerPreset::voice),
         [](const State& s) { return s.equalizer == 9; }},
        {"classic", Requests::equalizer(EqualizerPreset::classic),
         [](const State& s) { return s.equalizer == 201 && s.customEqualizers.empty(); }},
        {"feature", Requests::feature(FeatureCode::adaptiveVolume, 1),
         [](const State& s) { return s.toggles.adaptiveVolume == true; }},
        {"spatial audio", Requests::feature(FeatureCode::spatialAudio, 2),
         [](const State& s) { return s.spatialAudio == SpatialAudio::fixed; }},
        {"case opening tone", Requests::caseOpeningTone(false, bytes({1, 1, 0})),
         [](const State& s) {
             return s.caseOptions == bytes({1, 0, 0});
         }},
        {"case tone", HuaweiPacket::write(CommandID::caseTone, {{1, {0}}}),
         [](const State& s) { return !s.caseTone; }},
        {"pinch slot",
         HuaweiPacket::write(CommandID::setPinch, {{1, {1}}, {2, {1}}, {3, {4}}, {4, {4}}}),
         [](const State& s) {
             return s.gestures.pinch.at({PinchKind::twice, true}) == 4;
         }},
        {"pinch hold right",
         HuaweiPacket::write(CommandID::setPinch, {{1, {3}}, {2, {0}}, {4, {0xFF}}}),
         [](const State& s) {
             return s.gestures.pinchHoldRight == -1 && s.gestures.pinchHoldLeft == 6;
         }},
        {"double tap in call", HuaweiPacket::write(CommandID::setDoubleTap, {{4, {7}}}),
         [](const State& s) {
             return s.gestures.doubleTapInCall == 7 && s.gestures.doubleTap == 1;
         }},
        {"triple tap right", HuaweiPacket::write(CommandID::setTripleTap, {{2, {1}}}),
         [](const State& s) { return s.gestures.tripleTapRight == 1; }},
        {"hold left", HuaweiPacket::write(CommandID::setHold, {{1, {0}}}),
         [](const State& s) { return s.gestures.holdLeft == 0 && s.gestures.holdRight == 10; }},
        {"noise-control cycle", HuaweiPacket::write(CommandID::setANCCycle, {{1, {3}}, {2, {3}}}),
         [](const State& s) { return s.gestures.ancCycle == 3; }},
        {"swipe", HuaweiPacket::write(CommandID::setSwipe, {{1, {0xFF}}, {2, {0xFF}}}),
         [](const State& s) { return s.gestures.swipe == -1; }},
        {"multi-connection", HuaweiPacket::write(CommandID::setMultiConnect, {{1, {0}}}),
         [](const State& s) { return !s.multiConnect; }},
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        earbuds.state() = test::EarbudState{};
        const auto acks = exchange(c.write);
        EXPECT_TRUE(c.applied(earbuds.state()));
        ASSERT_EQ(acks.size(), 1u);
        if (c.write.command == CommandID::feature) {
            // Feature writes are acknowledged with the feature and its value.
            EXPECT_EQ(acks[0].value(1), c.write.value(1));
            EXPECT_TRUE(acks[0].value(2).has_value());
        } else {
            EXPECT_EQ(acks[0], HuaweiPacket(c.write.command, {}));
        }
    }

    // The status form of the acknowledgement, and the read-back of a written value.
    earbuds.setAck(test::EarbudResponder::Ack::status);
    EXPECT_EQ(exchange(HuaweiPacket::write(CommandID::lowLatency, {{1, {0}}})),
              std::vector{HuaweiPacket(CommandID::lowLatency, {{1, {0}}})});
    EXPECT_EQ(exchange(HuaweiPacket::read(CommandID::lowLatency, {2})),
              std::vector{HuaweiPacket(CommandID::lowLatency, {{2, {0}}})});
}

TEST_F(EmulatedEarbudsTest, CustomProfilesAreSavedSelectedAndDeleted) {
    connect();
    const CustomEqualizer profile{100, QStringLiteral("Flat"), CustomEqualizer::flat()};
    exchange(*Requests::customEqualizer(profile, CustomEqualizerAction::preview));
    EXPECT_EQ(earbuds.state().lastPreview, profile);
    EXPECT_TRUE(earbuds.state().customEqualizers.empty());

    exchange(*Requests::customEqualizer(profile, CustomEqualizerAction::save));
    EXPECT_EQ(earbuds.state().customEqualizers, std::vector{profile});
    EXPECT_EQ(earbuds.state().equalizer, 100);

    exchange(HuaweiPacket::write(CommandID::setEqualizer, {{1, {5}}}));
    exchange(HuaweiPacket::write(CommandID::setEqualizer, {{1, {150}}})); // no such profile
    EXPECT_EQ(earbuds.state().equalizer, 5);
    exchange(HuaweiPacket::write(CommandID::setEqualizer, {{1, {100}}}));
    EXPECT_EQ(earbuds.state().equalizer, 100);

    exchange(*Requests::customEqualizer(profile, CustomEqualizerAction::delete_));
    EXPECT_TRUE(earbuds.state().customEqualizers.empty());
    EXPECT_EQ(earbuds.state().equalizer, 17);
}

TEST_F(EmulatedEarbudsTest, SilentAndIgnoredCommandsGetNoAnswer) {
    connect();
    earbuds.setIgnored(CommandID::soundPreference);
    EXPECT_TRUE(exchange(HuaweiPacket::read(CommandID::soundPreference, {1})).empty());
    EXPECT_EQ(exchange(HuaweiPacket::read(CommandID::autoPause, {1})).size(), 1u);

    earbuds.setSilent(true);
    EXPECT_TRUE(exchange(HuaweiPacket::write(CommandID::setAutoPause, {{1, {1}}})).empty());
    clock.advance(10s);
    EXPECT_TRUE(chunks.empty());
    EXPECT_TRUE(earbuds.state().autoPause);
    EXPECT_EQ(earbuds.received(CommandID::setAutoPause).size(), 1u);
    EXPECT_EQ(earbuds.received().size(), 3u);

    // Unknown ids stay unanswered even when the earbuds talk.
    earbuds.setSilent(false);
    EXPECT_TRUE(exchange(HuaweiPacket::read(0x7777, {1})).empty());
}

TEST_F(EmulatedEarbudsTest, SplitFramesGarbageAndBrokenChecksums) {
    connect();
    const HuaweiPacket request = HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4});
    earbuds.state().wear.rightInEar = true;

    earbuds.setSplitEveryByte(true);
    const auto split = exchange(request);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].byte(2), 1);
    EXPECT_EQ(chunks.size(), split[0].encoded().size());
    earbuds.setSplitEveryByte(false);

    earbuds.setGarbage(bytes({0x00, 0x13, 0xFF}));
    EXPECT_EQ(exchange(request), split);
    EXPECT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].size(), 3 + split[0].encoded().size());
    earbuds.setGarbage({});

    earbuds.corruptNextCRC();
    EXPECT_TRUE(exchange(request).empty());
    EXPECT_FALSE(chunks.empty());
    EXPECT_EQ(exchange(request), split);
}

TEST_F(EmulatedEarbudsTest, CloseInTheMiddleOfARequest) {
    connect();
    earbuds.closeOnNextRequest(CommandID::wear);
    // The client drops its transport when told of the close.
    transport->onClose = [this] {
        ++closes;
        transport.reset();
    };
    send(HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4}));
    clock.runDue();
    EXPECT_EQ(closes, 0);
    clock.advance(EmulatedEarbuds::defaultLatency);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(transport, nullptr);
    EXPECT_TRUE(chunks.empty());
    EXPECT_FALSE(earbuds.isOpen());
    EXPECT_EQ(earbuds.peerCloses(), 1);
}

TEST_F(EmulatedEarbudsTest, ClosedAndSupersededTransportsTakeNoBytes) {
    connect();
    earbuds.sendWearReport();
    earbuds.closeFromPeer();
    earbuds.sendBatteryReport(); // after the close: dropped
    clock.runDue();
    ASSERT_EQ(packets().size(), 1u);
    EXPECT_EQ(packets()[0].command, CommandID::wear);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(transport->send(HuaweiPacket::read(CommandID::wear, {1}).encoded()),
              TransportError::notOpen());

    connect();
    const auto first = transport;
    connect();
    EXPECT_EQ(first->send(HuaweiPacket::read(CommandID::wear, {1}).encoded()),
              TransportError::notOpen());
    transport->close();
    EXPECT_FALSE(earbuds.isOpen());
    EXPECT_EQ(closes, 1); // an own close is not reported
    EXPECT_EQ(earbuds.openCount(), 3);
}

TEST_F(EmulatedEarbudsTest, OpenOutcomes) {
    auto open = [&](int skip) {
        transport = earbuds.makeTransport();
        openResult.reset();
        transport->open(skip, [this](std::optional<TransportError> error) { openResult = error; });
    };

    open(0);
    EXPECT_FALSE(openResult) << "completes through the clock, not inside open";
    clock.runDue();
    ASSERT_TRUE(openResult);
    EXPECT_EQ(*openResult, std::nullopt);
    EXPECT_TRUE(earbuds.isOpen());

    earbuds.setOpenSynchronous(true);
    earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::failure, -5);
    open(1);
    EXPECT_EQ(openResult, TransportError::openFailed(-5));
    EXPECT_FALSE(earbuds.isOpen());

    earbuds.setOpenSynchronous(false);
    earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::never);
    open(2);
    clock.advance(60s);
    EXPECT_FALSE(openResult);

    // A close before the delayed completion: the completion is never called.
    earbuds.setOpenOutcome(EmulatedEarbuds::OpenOutcome::success);
    earbuds.setOpenDelay(100ms);
    open(3);
    transport->close();
    clock.advance(1s);
    EXPECT_FALSE(openResult);
    EXPECT_EQ(earbuds.openSkips(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(EmulatedEarbudsTest, TransportMayBeDroppedInsideItsCallbacks) {
    earbuds.setSplitEveryByte(true);
    connect();
    transport->onData = [this](const Bytes& chunk) {
        chunks.push_back(chunk);
        transport->close();
        transport.reset();
    };
    earbuds.sendVolumeReport(42);
    clock.runDue();
    EXPECT_EQ(chunks.size(), 1u); // the rest of the frame went nowhere

    transport = earbuds.makeTransport();
    transport->open(0, [this](std::optional<TransportError>) { transport.reset(); });
    clock.runDue();
    EXPECT_EQ(transport, nullptr);
}
