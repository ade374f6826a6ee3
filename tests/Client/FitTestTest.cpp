#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

using Q = FitQuality;

/// What the client sent of the fit test, in order: "start", "status" (query item 1) and
/// "after result" (query item 3).
QStringList fitPackets(const EmulatedEarbuds& earbuds) {
    QStringList out;
    for (const HuaweiPacket& p : earbuds.received()) {
        if (p.command == CommandID::startFitTest) {
            EXPECT_EQ(p.rawBody, (Bytes{0x01, 0x01}));
            out << QStringLiteral("start");
        } else if (p.command == CommandID::fitResultQuery) {
            EXPECT_EQ(p.parameters.size(), 1u);
            out << (p.value(1) ? QStringLiteral("status") : QStringLiteral("after result"));
        }
    }
    return out;
}

/// Connected earbuds, both in the ears, the computer's sound on them, the log on.
struct FitTestFixture : ::testing::Test {
    void SetUp() override {
        h.enableLog();
        h.earbuds.state().wear = WearState{true, true, false, false};
        h.audio.onEarbuds = true;
        h.connected();
        ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
        ASSERT_TRUE(client().wear().leftInEar && client().wear().rightInEar);
        h.earbuds.clearReceived();
    }
    FreeBudsClient& client() { return *h.client; }
    void wear(bool leftInEar, bool rightInEar) {
        h.earbuds.state().wear = WearState{leftInEar, rightInEar, false, false};
        h.earbuds.sendWearReport();
        h.clock.advance(20ms);
    }

    ClientHarness h;
};

} // namespace

TEST_F(FitTestFixture, RefusedWithoutBothEarbudsInOrWithoutTheSoundOnThem) {
    struct Case {
        const char* name;
        WearState wear;
        bool onEarbuds;
        FitTestState expected;
    };
    const std::vector<Case> cases{
        {"only the left in an ear",
         {true, false, false, true},
         true,
         FitTestState::needsBothInEar()},
        {"both in the case", {false, false, true, true}, true, FitTestState::needsBothInEar()},
        {"the sound on this computer's speakers",
         {true, true, false, false},
         false,
         FitTestState::needsSoundOutput()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.earbuds.state().wear = c.wear;
        h.earbuds.sendWearReport();
        h.clock.advance(20ms);
        h.audio.onEarbuds = c.onEarbuds;
        h.earbuds.clearReceived();

        client().startFitTest();
        EXPECT_EQ(client().fitTest(), c.expected);
        EXPECT_TRUE(fitPackets(h.earbuds).isEmpty());
        EXPECT_TRUE(h.tone.plays.empty());
        h.clock.advance(41s);
        EXPECT_EQ(client().fitTest(), c.expected) << "no task runs for a refused start";
    }
    EXPECT_TRUE(h.logLines(QStringLiteral("fit")).isEmpty());
}

TEST_F(FitTestFixture, NotConnectedChangesNothing) {
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s);
    ASSERT_NE(client().status(), FreeBudsClient::Status::connected);
    const int changesBefore = h.changes;

    client().startFitTest();
    EXPECT_EQ(client().fitTest(), FitTestState::idle());
    EXPECT_EQ(h.changes, changesBefore);
    EXPECT_TRUE(h.tone.plays.empty());
    EXPECT_TRUE(h.logLines(QStringLiteral("fit")).isEmpty());
}

TEST_F(FitTestFixture, ResultSequencesEndTheTest) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> codes;
        FitTestState expected;
        QString finishedLine;
    };
    const std::vector<Case> cases{
        {"left good, right adjust",
         {0, 3},
         FitTestState::finished(Q::good, Q::adjust),
         QStringLiteral("fit test finished: finished(left: TavelinKit.FitQuality.good, "
                        "right: TavelinKit.FitQuality.adjust)")},
        {"right first, an unknown code between",
         {2, 9, 1},
         FitTestState::finished(Q::adjust, Q::good),
         QStringLiteral("fit test finished: finished(left: TavelinKit.FitQuality.adjust, "
                        "right: TavelinKit.FitQuality.good)")},
        {"too noisy at once",
         {4},
         FitTestState::noisy(),
         QStringLiteral("fit test finished: noisy")},
        {"noise after one ear",
         {1, 4},
         FitTestState::noisy(),
         QStringLiteral("fit test finished: noisy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosticLog::clear();
        h.earbuds.clearReceived();
        h.tone.plays.clear();
        h.earbuds.state().fitResults = c.codes;

        client().startFitTest();
        EXPECT_EQ(client().fitTest(), FitTestState::running());
        ASSERT_EQ(h.tone.plays.size(), 1u);
        EXPECT_EQ(h.tone.plays.front().repeats, 5);
        EXPECT_TRUE(h.tone.playing);
        EXPECT_EQ(fitPackets(h.earbuds), QStringList{QStringLiteral("start")});
        EXPECT_TRUE(h.earbuds.state().measuringFit);

        h.clock.advance(1990ms);
        EXPECT_EQ(fitPackets(h.earbuds), QStringList{QStringLiteral("start")});
        h.clock.advance(10ms); // 2 s: the status query; the results follow it
        h.clock.advance(50ms);
        EXPECT_EQ(client().fitTest(), c.expected);
        EXPECT_FALSE(h.tone.playing) << "the tone stops with the result";
        EXPECT_EQ(fitPackets(h.earbuds),
                  (QStringList{QStringLiteral("start"), QStringLiteral("status"),
                               QStringLiteral("after result")}));
        EXPECT_FALSE(h.earbuds.state().measuringFit);

        // The time limit was cancelled with the result.
        h.clock.advance(60s);
        EXPECT_EQ(client().fitTest(), c.expected);
        QStringList expectedLines{QStringLiteral("fit test started"),
                                  QStringLiteral("asked for the test status")};
        for (const std::uint8_t code : c.codes) {
            expectedLines << QStringLiteral("result code %1").arg(code);
        }
        expectedLines << c.finishedLine;
        EXPECT_EQ(h.logLines(QStringLiteral("fit")), expectedLines);
    }
}

TEST_F(FitTestFixture, NoFinalResultFailsAfterFortySeconds) {
    h.earbuds.state().fitResults = {2};
    client().startFitTest();
    client().startFitTest(); // ignored while the first runs
    EXPECT_EQ(h.tone.plays.size(), 1u);
    EXPECT_EQ(fitPackets(h.earbuds), QStringList{QStringLiteral("start")});

    h.clock.advance(5s);
    EXPECT_TRUE(h.tone.playing);
    h.clock.advance(34990ms);
    EXPECT_EQ(client().fitTest(), FitTestState::running()) << "one ear is not enough";
    EXPECT_FALSE(h.tone.playing) << "the tone lasts 10 s";
    h.clock.advance(10ms);
    EXPECT_EQ(client().fitTest(), FitTestState::failed());
    EXPECT_EQ(fitPackets(h.earbuds),
              (QStringList{QStringLiteral("start"), QStringLiteral("status")}));
    EXPECT_EQ(
        h.logLines(QStringLiteral("fit")),
        (QStringList{QStringLiteral("fit test started"),
                     QStringLiteral("asked for the test status"), QStringLiteral("result code 2"),
                     QStringLiteral("fit test: no result after 40 s")}));

    // A new test starts with no results: the right ear of the old one does not count.
    DiagnosticLog::clear();
    h.earbuds.state().fitResults = {0};
    client().startFitTest();
    h.clock.advance(3s);
    EXPECT_EQ(client().fitTest(), FitTestState::running());
    h.earbuds.sendFitResult(3);
    h.clock.advance(10ms);
    EXPECT_EQ(client().fitTest(), FitTestState::finished(Q::good, Q::adjust));
}

TEST_F(FitTestFixture, MalformedAndLateResultsAreIgnored) {
    h.earbuds.state().fitResults = {};
    client().startFitTest();
    h.earbuds.sendPacket(HuaweiPacket(CommandID::fitResult, {{1, {0, 2}}}));
    h.earbuds.sendPacket(HuaweiPacket(CommandID::fitResult, {{2, {0}}}));
    h.clock.advance(10ms);
    h.earbuds.sendFitResult(0);
    h.earbuds.sendFitResult(2);
    h.clock.advance(10ms);
    ASSERT_EQ(client().fitTest(), FitTestState::finished(Q::good, Q::good));

    DiagnosticLog::clear();
    h.earbuds.sendFitResult(4);
    h.clock.advance(10ms);
    EXPECT_EQ(client().fitTest(), FitTestState::finished(Q::good, Q::good));
    EXPECT_TRUE(h.logLines(QStringLiteral("fit")).isEmpty());
}

TEST_F(FitTestFixture, StartThatCannotBeSentEndsByTheTimeLimit) {
    h.earbuds.setSendError(TransportError::writeFailed(-5));
    client().startFitTest();
    EXPECT_EQ(client().fitTest(), FitTestState::running());
    EXPECT_TRUE(h.tone.playing) << "the tone plays all the same";
    h.clock.advance(40s);
    EXPECT_EQ(client().fitTest(), FitTestState::failed());
    const QStringList lines = h.logLines(QStringLiteral("fit"));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("could not send the start: ") +
                            RequestError(TransportError::writeFailed(-5)).name());
    EXPECT_EQ(lines.back(), QStringLiteral("fit test: no result after 40 s"));
}

TEST_F(FitTestFixture, EarbudsLeavingTheComputerFailTheTestAtOnce) {
    client().startFitTest();
    h.clock.advance(1s);
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.clock.advance(2s); // the next tick finds the link down
    EXPECT_EQ(client().fitTest(), FitTestState::failed());
    EXPECT_FALSE(h.tone.playing);
    h.clock.advance(60s);
    EXPECT_EQ(client().fitTest(), FitTestState::failed());
    EXPECT_FALSE(h.logLines(QStringLiteral("fit"))
                     .contains(QStringLiteral("fit test: no result after 40 s")));
}

TEST_F(FitTestFixture, ADroppedChannelOrARemovedEarbudLeavesTheTestRunning) {
    h.earbuds.state().fitResults = {};
    client().startFitTest();
    h.earbuds.closeFromPeer();
    h.clock.advance(10ms);
    EXPECT_EQ(client().fitTest(), FitTestState::running());
    EXPECT_TRUE(h.tone.playing);
    h.clock.advance(6s); // the channel is open again
    ASSERT_EQ(client().status(), FreeBudsClient::Status::connected);
    wear(true, false);
    ASSERT_FALSE(client().wear().rightInEar);
    EXPECT_EQ(client().fitTest(), FitTestState::running());
    EXPECT_TRUE(h.tone.playing);
    h.clock.advance(34s);
    EXPECT_EQ(client().fitTest(), FitTestState::failed()) << "the time limit still ends it";
}

TEST_F(FitTestFixture, TheTimeLimitOfAnEarlierTestDoesNotEndTheNextOne) {
    h.earbuds.state().fitResults = {};
    client().startFitTest();
    // The results come after the status was asked for, so the first test's task waits on
    // for its time limit.
    h.clock.advance(6s);
    h.earbuds.sendFitResult(0);
    h.earbuds.sendFitResult(2);
    h.clock.advance(10ms);
    ASSERT_EQ(client().fitTest(), FitTestState::finished(Q::good, Q::good));

    // The second test starts 10 s after the first: the first's 40 s run out before its own.
    h.clock.advance(3990ms);
    client().startFitTest();
    ASSERT_EQ(client().fitTest(), FitTestState::running());
    h.clock.advance(35s);
    EXPECT_EQ(client().fitTest(), FitTestState::running());
    h.clock.advance(5s);
    EXPECT_EQ(client().fitTest(), FitTestState::failed());
}
