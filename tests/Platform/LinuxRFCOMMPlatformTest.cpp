#include "DBusTestBus.h"
#include "SDPHelperStandIn.h"

#include "Link/RFCOMMTransport.h"
#include "Platform/LinuxRFCOMMPlatform.h"
#include "Platform/SDPScannerOutput.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// How long the main thread may be held: a query that waits for its helper holds it for
/// the helper's whole run (seconds), while even a loaded machine runs a due timer within a
/// fraction of this.
constexpr qint64 heldBoundMs = 1500;

/// A channel that notes the id it is asked for and refuses it at once, so that an open shows
/// which channels it went on to after its service query.
class RefusingChannel final : public RFCOMMChannel {
public:
    explicit RefusingChannel(std::vector<std::uint8_t>& tried) : tried_(tried) {}
    void setObserver(RFCOMMChannelObserver* /*observer*/) override {}
    std::int32_t open(std::uint8_t channelID) override {
        tried_.push_back(channelID);
        return ECONNREFUSED;
    }
    bool isOpen() const override { return false; }
    std::int32_t write(ByteView /*bytes*/) override { return ENOTCONN; }
    void close() override {}

private:
    std::vector<std::uint8_t>& tried_;
};

/// The real service query with channels that only note their ids.
class QueryWithNotedChannels final : public RFCOMMPlatform {
public:
    QueryWithNotedChannels(LinuxRFCOMMPlatform::ServiceQuery query,
                           std::vector<std::uint8_t>& tried)
        : real_(
              QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:FF")),
              [] { return QBluetoothAddress(QStringLiteral("00:01:02:03:04:05")); },
              std::move(query)),
          tried_(tried) {}

    void queryServices(ServicesHandler done) override { real_.queryServices(std::move(done)); }
    void cancelServiceQuery() override { real_.cancelServiceQuery(); }
    std::shared_ptr<RFCOMMChannel> makeChannel() override {
        return std::make_shared<RefusingChannel>(tried_);
    }

private:
    LinuxRFCOMMPlatform real_;
    std::vector<std::uint8_t>& tried_;
};

/// A serial port on channel 3, as the helper prints it: one record in base64.
QByteArray serialPortRecord() {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<record>\n"
                      "  <attribute id=\"0x0004\">\n    <sequence>\n"
                      "      <sequence>\n        <uuid value=\"0x0100\"/>\n      </sequence>\n"
                      "      <sequence>\n        <uuid value=\"0x0003\"/>\n"
                      "        <uint8 value=\"0x03\"/>\n      </sequence>\n"
                      "    </sequence>\n  </attribute>\n"
                      "  <attribute id=\"0x0100\">\n    <text value=\"Serial Port\"/>\n"
                      "  </attribute>\n</record>")
        .toBase64();
}

bool processIsGone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

TEST(LinuxRFCOMMPlatform, TheServiceQueryEndsOnTimeWhateverItsHelperDoesAndTheOpenGoesOn) {
    ensureApplication();
    const QByteArray record = serialPortRecord();
    struct Case {
        const char* helper;
        QByteArray body;
        std::chrono::milliseconds limit;
        /// The channels the open goes on to: the announced one, or only the fallback.
        std::vector<std::uint8_t> tried;
        /// Whether the query has to stop the helper.
        bool stopped;
    };
    const Case cases[] = {
        // The helper is asked about the device through the adapter, and its records count.
        {"answers",
         "[ \"$1\" = AA:BB:CC:DD:EE:FF ] && [ \"$2\" = 00:01:02:03:04:05 ] || exit 9\n"
         "printf '%s\\n' '" +
             record + "'",
         60s,
         {3, 1},
         false},
        // Records printed before a failure do not count.
        {"fails", "printf '%s\\n' '" + record + "'\nexit 3", 60s, {1}, false},
        // Endless output is cut at the cap, long before the time limit.
        {"floods", "exec yes '" + record + "'", 60s, {1}, true},
        // A helper that never ends is stopped at the limit; what it printed does not count.
        {"sleeps", "printf '%s\\n' '" + record + "'\nexec sleep 60", 1s, {1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        const SDPHelperStandIn standIn(c.body, c.limit);
        ASSERT_TRUE(standIn.ready());
        std::vector<std::uint8_t> tried;
        RFCOMMTransport transport(std::make_unique<QueryWithNotedChannels>(standIn.query(), tried));

        // The main thread's timer keeps its pace while the helper runs.
        constexpr int intervalMs = 100;
        QElapsedTimer sinceLast;
        qint64 latestMs = 0;
        QTimer pace;
        pace.setTimerType(Qt::PreciseTimer);
        pace.setInterval(intervalMs);
        QObject::connect(&pace, &QTimer::timeout,
                         [&] { latestMs = std::max(latestMs, sinceLast.restart() - intervalMs); });

        std::optional<std::optional<TransportError>> outcome;
        QElapsedTimer took;
        took.start();
        transport.open(0, [&](std::optional<TransportError> error) { outcome = error; });
        const qint64 openMs = took.elapsed();
        sinceLast.start();
        pace.start();
        // Far below the 60-s limits, far above the 1-s one.
        const bool ended = runEventsUntil([&] { return outcome.has_value(); }, 15000);
        pace.stop();
        const qint64 endedMs = took.elapsed();
        ASSERT_TRUE(ended) << "the query did not end";

        EXPECT_LE(openMs, heldBoundMs) << "the open waited for the helper";
        EXPECT_LE(latestMs, heldBoundMs) << "the main thread waited for the helper";
        if (c.limit < 10s) {
            EXPECT_GE(endedMs, c.limit.count() * 9 / 10) << "ended before the time limit";
        }
        EXPECT_EQ(tried, c.tried);
        ASSERT_TRUE(outcome->has_value());
        EXPECT_EQ(**outcome, TransportError::openFailed(ECONNREFUSED));

        const std::optional<pid_t> pid = standIn.processID();
        ASSERT_TRUE(pid.has_value()) << "the stand-in did not run";
        if (c.stopped) {
            EXPECT_TRUE(runEventsUntil([&] { return processIsGone(*pid); }))
                << "the helper was left running";
        }
    }
}
