#include "Link/CommandID.h"
#include "support/ClientHarness.h"
#include "support/TaskRunner.h"

#include <gtest/gtest.h>

namespace tavelin {

// Reaches the client's private change machinery, as the setters do.
class FreeBudsClientTestAccess {
public:
    static void change(FreeBudsClient& c, HuaweiPacket write, bool awaitAck, HuaweiPacket read,
                       std::function<void()> revert, std::function<void()> confirm = {}) {
        c.change(std::move(write), awaitAck, std::move(read), std::move(revert),
                 std::move(confirm));
    }
    static std::function<void()> showVolume(FreeBudsClient& c, std::optional<int> value) {
        return c.show([&c] { return c.earbudVolume_; },
                      [&c](std::optional<int> v) { c.publish(c.earbudVolume_, v); }, value);
    }
    static void setVolume(FreeBudsClient& c, std::optional<int> v) {
        c.publish(c.earbudVolume_, v);
    }
    static std::optional<int> activeRound(FreeBudsClient& c) { return c.activeRound_; }
    static void setActiveRound(FreeBudsClient& c, std::optional<int> round) {
        c.activeRound_ = round;
    }
};

} // namespace tavelin

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;
using Access = FreeBudsClientTestAccess;

namespace {

HuaweiPacket ancRead() {
    return HuaweiPacket::read(CommandID::noiseControl, {1, 2});
}

/// The command ids sent, without the keep-alive wear reads of the liveness check (reads of
/// 0x2B25 whose items are all empty after the first one of a read round).
std::vector<std::uint16_t> commands(const std::vector<HuaweiPacket>& packets,
                                    bool withKeepAlives = false) {
    std::vector<std::uint16_t> out;
    bool roundWear = false;
    for (const auto& p : packets) {
        if (p.command == CommandID::wear && !withKeepAlives) {
            // The read round's own wear read comes right after 0x2B11.
            roundWear = !out.empty() && out.back() == CommandID::autoPause;
            if (!roundWear) {
                continue;
            }
        }
        out.push_back(p.command);
    }
    return out;
}

std::vector<HuaweiPacket> withoutWear(const std::vector<HuaweiPacket>& packets) {
    std::vector<HuaweiPacket> out;
    for (const auto& p : packets) {
        if (p.command != CommandID::wear) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

TEST(ClientRequests, ReadRoundSendsEveryReadInOrderAndPublishesTheState) {
    ClientHarness h;
    auto& client = h.connected();
    ASSERT_EQ(client.status(), FreeBudsClient::Status::connected);

    auto sent = commands(h.earbuds.received());
    sent.resize(std::min<std::size_t>(sent.size(), 28));
    const std::vector<std::uint16_t> expected = {
        0x0108, 0x2B2A, 0x0107, 0x2B11, 0x2B25, 0x2B6C, 0x2BA3, 0x2B4A, 0x2B2F, 0x2BB1,
        0x2BB4, 0x2B31, 0x2BB4, 0x2BB4, 0x2BB4, 0x2BB4, 0x2BB4, 0x2B93, 0x2B93, 0x2B93,
        0x2B93, 0x2B93, 0x2B93, 0x0120, 0x0126, 0x2B17, 0x2B19, 0x2B1F};
    EXPECT_EQ(sent, expected);
    // The feature reads carry their code; the pinch reads their slot.
    std::vector<std::uint8_t> features;
    for (const auto& p : h.earbuds.received(CommandID::feature)) {
        features.push_back(p.value(1).value_or(Bytes{0})[0]);
    }
    EXPECT_EQ(features, (std::vector<std::uint8_t>{16, 24, 11, 5, 2, 27}));
    EXPECT_EQ(h.earbuds.received(CommandID::pinch).back().parameters,
              (std::vector<Parameter>{{1, {3}}, {2, {0}}}));

    EXPECT_FALSE(client.activeRound().has_value());
    const EarbudState& s = h.earbuds.state();
    EXPECT_EQ(client.battery().left, s.battery.left);
    EXPECT_EQ(client.battery().right, s.battery.right);
    EXPECT_EQ(client.battery().caseLevel, s.battery.caseLevel);
    EXPECT_EQ(client.battery().global, s.battery.global);
    EXPECT_EQ(client.battery().chargingCase, s.battery.chargingCase);
    // Only the active mode's level is reported.
    EXPECT_EQ(client.anc().mode, s.anc.mode);
    EXPECT_EQ(client.anc().cancellationLevel, s.anc.cancellationLevel);
    EXPECT_EQ(client.info().model, s.info.model);
    EXPECT_EQ(client.equalizer(), s.equalizer);
    EXPECT_EQ(client.gestures().doubleTap, s.gestures.doubleTap);
    EXPECT_EQ(client.gestures().pinch, s.gestures.pinch);
    EXPECT_EQ(client.devices().size(), s.devices.size());
    EXPECT_TRUE(client.autoPause().has_value());
    EXPECT_TRUE(client.caseTone().has_value());
    EXPECT_EQ(client.lastError(), std::nullopt);
}

TEST(ClientRequests, SplitFramesAndGarbageStillFillTheState) {
    ClientHarness h;
    h.earbuds.setSplitEveryByte(true);
    h.earbuds.setGarbage({0x00, 0xFF, 0x5A, 0x04});
    auto& client = h.connected();
    EXPECT_EQ(client.battery(), h.earbuds.state().battery);
    EXPECT_EQ(client.gestures().swipe, h.earbuds.state().gestures.swipe);
}

TEST(ClientRequests, OneOutstandingRequestPerCommand) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.clearReceived();
    h.earbuds.setLatency(100ms);

    auto first = launch(client.request(ancRead()));
    auto second = launch(client.request(ancRead()));
    EXPECT_EQ(h.earbuds.received(CommandID::noiseControl).size(), 1u);
    h.clock.advance(100ms); // the first is answered; the second looks again after its pause
    ASSERT_TRUE(first->has_value());
    EXPECT_TRUE((*first)->ok());
    h.clock.advance(40ms);
    EXPECT_EQ(h.earbuds.received(CommandID::noiseControl).size(), 2u);
    h.clock.advance(100ms);
    ASSERT_TRUE(second->has_value());
    EXPECT_TRUE((*second)->ok());
}

TEST(ClientRequests, BusyAfter151PausesWithoutSending) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setIgnored(CommandID::noiseControl);
    h.earbuds.clearReceived();

    auto holder = launch(client.request(ancRead(), 10s));
    auto waiting = launch(client.request(ancRead()));
    h.clock.advance(6040ms - 1ms);
    EXPECT_FALSE(waiting->has_value());
    h.clock.advance(1ms);
    ASSERT_TRUE(waiting->has_value());
    EXPECT_TRUE((*waiting)->error().is(ClientError::busy));
    EXPECT_EQ(h.earbuds.received(CommandID::noiseControl).size(), 1u);
}

TEST(ClientRequests, TimeoutThenLateAnswerOnlyUpdatesTheState) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setLatency(2500ms);

    auto timedOut = launch(client.request(ancRead()));
    h.clock.advance(2000ms);
    ASSERT_TRUE(timedOut->has_value());
    EXPECT_TRUE((*timedOut)->error().is(ClientError::timeout));

    // A new request for the same id is waiting when the late answer arrives: it takes it.
    h.earbuds.setLatency(5000ms);
    auto newer = launch(client.request(ancRead()));
    h.clock.advance(500ms);
    ASSERT_TRUE(newer->has_value());
    EXPECT_TRUE((*newer)->ok());
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(ClientRequests, AnOldTimeoutLeavesANewerRequestAlone) {
    ClientHarness h;
    auto& client = h.connected();
    const HuaweiPacket read = HuaweiPacket::read(CommandID::equalizer, {2});
    h.earbuds.setLatency(100ms);
    auto a = launch(client.request(read));
    h.clock.advance(100ms);
    ASSERT_TRUE(a->has_value());
    h.earbuds.setIgnored(CommandID::equalizer);
    auto b = launch(client.request(read));
    h.clock.advance(1950ms); // A's time-out fires here
    EXPECT_FALSE(b->has_value());
    h.clock.advance(200ms);
    ASSERT_TRUE(b->has_value());
    EXPECT_TRUE((*b)->error().is(ClientError::timeout));
}

TEST(ClientRequests, TearDownFailsEveryWaiter) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setSilent(true);
    auto a = launch(client.request(ancRead()));
    auto b = launch(client.request(HuaweiPacket::read(CommandID::battery, {1, 2, 3})));
    auto c = launch(client.request(HuaweiPacket::read(CommandID::devices, {1})));
    EXPECT_EQ(client.pendingCount(), 3u);
    h.earbuds.closeFromPeer();
    h.clock.runDue();
    for (const auto& r : {a, b, c}) {
        ASSERT_TRUE(r->has_value());
        EXPECT_TRUE((*r)->error().is(ClientError::notConnected));
    }
    EXPECT_EQ(client.pendingCount(), 0u);
    EXPECT_EQ(client.status(), FreeBudsClient::Status::disconnected);
}

TEST(ClientRequests, WithoutTransportNothingIsSent) {
    ClientHarness h;
    auto& client = h.make();
    auto r = launch(client.request(ancRead()));
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE((*r)->error().is(ClientError::notConnected));
}

TEST(ClientRequests, SendErrorFailsTheRequest) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setSendError(TransportError::writeFailed(-5));
    auto r = launch(client.request(ancRead()));
    ASSERT_TRUE(r->has_value());
    EXPECT_EQ((*r)->error().name(), QStringLiteral("writeFailed(-5)"));
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(ClientRequests, WearReportAnswersAWaitingWearRead) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setIgnored(CommandID::wear);
    auto r = launch(client.request(HuaweiPacket::read(CommandID::wear, {1, 2, 3, 4})));
    h.earbuds.state().wear.leftInEar = true;
    h.earbuds.sendWearReport();
    h.clock.runDue();
    ASSERT_TRUE(r->has_value());
    EXPECT_TRUE((*r)->ok());
    EXPECT_TRUE(client.wear().leftInEar);
}

TEST(ClientRequests, RefusedChangeIsRevertedAndExplained) {
    ClientHarness h;
    h.enableLog();
    auto& client = h.connected();
    Access::setVolume(client, 3);
    const auto revert = Access::showVolume(client, 7);
    EXPECT_EQ(client.earbudVolume(), 7);

    h.earbuds.setIgnored(CommandID::equalizer);
    h.earbuds.clearReceived();
    Access::change(client, HuaweiPacket::write(CommandID::setEqualizer, {{1, {5}}}), false,
                   HuaweiPacket::read(CommandID::equalizer, {2}), revert);
    h.clock.advance(250ms);
    EXPECT_EQ(h.earbuds.received(CommandID::equalizer).size(), 1u) << "read back after 0.25 s";
    h.clock.advance(2000ms);
    EXPECT_EQ(client.earbudVolume(), 3);
    EXPECT_EQ(
        client.lastError(),
        QStringLiteral("The earbuds did not accept that change. The previous value is shown."));
    EXPECT_EQ(h.logLines(QStringLiteral("change")),
              QStringList{QStringLiteral("not confirmed: The earbuds did not answer.")});

    // A later change that is confirmed clears the message.
    bool confirmed = false;
    h.earbuds.setIgnored(CommandID::equalizer, false);
    Access::change(client, HuaweiPacket::write(CommandID::setAutoPause, {{1, {1}}}), true,
                   HuaweiPacket::read(CommandID::autoPause, {1}), {}, [&] { confirmed = true; });
    h.clock.advance(100ms);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(client.lastError(), std::nullopt);
}

TEST(ClientRequests, ChangeWithUnansweredAckStillReadsBack) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setIgnored(CommandID::setAutoPause);
    bool confirmed = false;
    Access::change(client, HuaweiPacket::write(CommandID::setAutoPause, {{1, {1}}}), true,
                   HuaweiPacket::read(CommandID::autoPause, {1}), {}, [&] { confirmed = true; });
    h.clock.advance(1499ms);
    EXPECT_TRUE(h.earbuds.received(CommandID::autoPause).size() == 1u ||
                h.earbuds.received(CommandID::autoPause).empty());
    const auto readsBefore = h.earbuds.received(CommandID::autoPause).size();
    h.clock.advance(1ms);
    EXPECT_EQ(h.earbuds.received(CommandID::autoPause).size(), readsBefore + 1);
    h.clock.advance(50ms);
    EXPECT_TRUE(confirmed);
}

TEST(ClientRequests, ShowRevertsOnlyItsOwnValue) {
    ClientHarness h;
    auto& client = h.make();
    Access::setVolume(client, 1);
    auto revert = Access::showVolume(client, 2);
    revert();
    EXPECT_EQ(client.earbudVolume(), 1);

    revert = Access::showVolume(client, 2);
    Access::setVolume(client, 3); // the earbuds' own answer replaced it
    revert();
    EXPECT_EQ(client.earbudVolume(), 3);

    revert = Access::showVolume(client, 4);
    h.client.reset();
    revert(); // the client is gone: nothing happens
}

TEST(ClientRequests, RefreshDoesNothingWhileARoundRuns) {
    ClientHarness h;
    auto& client = h.connected();
    Access::setActiveRound(client, 9);
    h.earbuds.clearReceived();
    client.refresh();
    client.refreshForPanel();
    h.clock.advance(1s);
    EXPECT_TRUE(withoutWear(h.earbuds.received()).empty());

    Access::setActiveRound(client, std::nullopt);
    h.earbuds.setIgnored(CommandID::battery);
    client.refreshForPanel();
    h.clock.advance(10s);
    EXPECT_EQ(commands(withoutWear(h.earbuds.received())),
              (std::vector<std::uint16_t>{0x0108, 0x0108, 0x2B2A, 0x2B31}));
    EXPECT_FALSE(client.activeRound().has_value());
}

TEST(ClientRequests, ReadRoundRetriesOnceAndGoesOn) {
    ClientHarness h;
    h.earbuds.setIgnored(CommandID::soundPreference);
    h.make().start();
    h.clock.advance(5s);
    const auto sent = withoutWear(h.earbuds.received());
    const auto first = std::find_if(sent.begin(), sent.end(), [](const HuaweiPacket& p) {
        return p.command == CommandID::soundPreference;
    });
    ASSERT_NE(first, sent.end());
    ASSERT_GE(sent.end() - first, 3);
    EXPECT_EQ(h.earbuds.received(CommandID::soundPreference).size(), 2u);
    EXPECT_EQ((first + 2)->command, CommandID::equalizer);
    h.clock.advance(5s);
    EXPECT_FALSE(h.client->activeRound().has_value());
}

TEST(ClientRequests, SharedIdsAnswerOnlyTheirOwnFeatureOrSlot) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setIgnored(CommandID::feature);
    auto spatial =
        launch(client.request(HuaweiPacket::write(CommandID::feature, {{1, {24}}, {2, {}}})));

    // A report about another feature is applied, but answers nothing.
    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::feature, {{1, {11}}, {2, {1}}}));
    h.clock.runDue();
    EXPECT_EQ(client.toggles().headControl, true);
    EXPECT_FALSE(spatial->has_value());

    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::feature, {{1, {24}}, {2, {2}}}));
    h.clock.runDue();
    ASSERT_TRUE(spatial->has_value());
    EXPECT_TRUE((*spatial)->ok());
    EXPECT_EQ(client.spatialAudio(), SpatialAudio::fixed);

    // The same for the pinch slots: a report for another kind leaves the read waiting.
    h.earbuds.setIgnored(CommandID::pinch);
    auto twice =
        launch(client.request(HuaweiPacket::write(CommandID::pinch, {{1, {1}}, {2, {2}}})));
    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::pinch, {{1, {0}}, {2, {2}}, {3, {4}}}));
    h.clock.runDue();
    EXPECT_FALSE(twice->has_value());
    // Nor does the same kind's other slot: the twice-in-a-call entry is another setting.
    h.earbuds.sendPacket(HuaweiPacket::write(CommandID::pinch, {{1, {1}}, {2, {1}}, {3, {4}}}));
    h.clock.runDue();
    EXPECT_FALSE(twice->has_value());
    h.clock.advance(2s);
    ASSERT_TRUE(twice->has_value());
    EXPECT_TRUE((*twice)->error().is(ClientError::timeout));
}

TEST(ClientRequests, AnAnswerMatchesAReadByFeatureOrByPinchSlot) {
    const auto pinch = [](std::uint8_t kind, std::optional<std::uint8_t> context) {
        std::vector<Parameter> items{{1, {kind}}};
        if (context) {
            items.push_back({2, {*context}});
        }
        return HuaweiPacket::write(CommandID::pinch, std::move(items));
    };
    const auto feature = [](std::uint8_t code, Bytes value) {
        return HuaweiPacket::write(CommandID::feature, {{1, {code}}, {2, std::move(value)}});
    };
    struct Row {
        const char* what;
        HuaweiPacket read;
        HuaweiPacket answer;
        bool answers;
    };
    const std::vector<Row> rows{
        {"same feature", feature(24, {}), feature(24, {2}), true},
        {"other feature", feature(24, {}), feature(11, {1}), false},
        {"status form", feature(24, {}), HuaweiPacket::write(CommandID::feature, {{1, {0}}}),
         false},
        {"same slot", pinch(1, 2), pinch(1, 2), true},
        {"not in a call, other byte", pinch(1, 2), pinch(1, 0), true},
        {"in a call", pinch(0, 1), pinch(0, 1), true},
        {"in-call slot for the other", pinch(0, 2), pinch(0, 1), false},
        {"other slot for the in-call one", pinch(0, 1), pinch(0, 2), false},
        {"other kind", pinch(1, 2), pinch(2, 2), false},
        {"no context", pinch(1, 2), pinch(1, std::nullopt), false},
        {"hold, any context", pinch(3, 0), pinch(3, 1), true},
        {"hold, no context", pinch(3, 0), pinch(3, std::nullopt), true},
        {"other id", HuaweiPacket::read(CommandID::battery, {1}),
         HuaweiPacket(CommandID::battery, {}), true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FreeBudsClient::answersRead(row.read, row.answer), row.answers) << row.what;
    }
}

TEST(ClientRequests, AStatusAcknowledgementOfAFeatureWriteIsTakenAtOnce) {
    ClientHarness h;
    auto& client = h.connected();
    h.earbuds.setAck(EarbudResponder::Ack::status);
    h.earbuds.clearReceived();
    client.setHeadControl(true);
    // Well within the acknowledgement's 1.5 s: the write and its read-back are both out.
    h.clock.advance(500ms);
    const auto sent = h.earbuds.received(CommandID::feature);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].value(2), Bytes{1}) << "the write";
    EXPECT_EQ(sent[1].value(2), Bytes{}) << "the read-back";
    h.clock.advance(2s);
    EXPECT_EQ(client.toggles().headControl, true);
    EXPECT_EQ(client.lastError(), std::nullopt);
}
