#include "Link/RFCOMMTransport.h"
#include "Records/DiagnosticLog.h"
#include "Settings/MemorySettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

#include <map>

using namespace tavelin;

namespace {

constexpr std::int32_t notOpenStatus = static_cast<std::int32_t>(0xE00002CDu);

/// What the fake device does when one of its channels is asked to open.
struct Behaviour {
    /// Non-zero: the request is refused at once with this status.
    std::int32_t refuse = 0;
    /// Reported from inside the open request, before it returns.
    std::optional<std::int32_t> reportAtOnce;
};

struct FakeDevice;

class FakeChannel final : public RFCOMMChannel {
public:
    explicit FakeChannel(const std::map<std::uint8_t, Behaviour>& behaviour)
        : behaviour_(behaviour) {}

    void setObserver(RFCOMMChannelObserver* o) override { observer = o; }
    std::int32_t open(std::uint8_t channelID) override {
        id = channelID;
        const auto found = behaviour_.find(channelID);
        const Behaviour b = found == behaviour_.end() ? Behaviour{} : found->second;
        if (b.refuse != 0) {
            return b.refuse;
        }
        if (b.reportAtOnce) {
            complete(*b.reportAtOnce);
        }
        return 0;
    }
    bool isOpen() const override { return opened && !closed; }
    std::int32_t write(ByteView bytes) override {
        if (writeStatus != 0) {
            return writeStatus;
        }
        written.insert(written.end(), bytes.begin(), bytes.end());
        return 0;
    }
    void close() override {
        closed = true;
        ++closeCalls;
    }

    // What the far side does.
    void complete(std::int32_t status) {
        opened = status == 0;
        if (observer) {
            observer->channelOpenComplete(*this, status);
        }
    }
    void deliver(const Bytes& bytes) {
        if (observer) {
            observer->channelData(*this, bytes);
        }
    }
    void closeByItself() {
        closed = true;
        if (observer) {
            observer->channelClosed(*this);
        }
    }

    std::uint8_t id = 0;
    RFCOMMChannelObserver* observer = nullptr;
    bool opened = false;
    bool closed = false;
    int closeCalls = 0;
    std::int32_t writeStatus = 0;
    Bytes written;

private:
    const std::map<std::uint8_t, Behaviour>& behaviour_;
};

/// The device side of the fake; outlives the transport that owns the platform object.
struct FakeDevice {
    std::vector<RFCOMMService> services;
    bool answerQueryAtOnce = true;
    std::map<std::uint8_t, Behaviour> behaviour;

    RFCOMMPlatform::ServicesHandler pendingQuery;
    int queries = 0;
    int cancels = 0;
    /// Every channel made, in order; kept alive here so that late events can still be sent.
    std::vector<std::shared_ptr<FakeChannel>> channels;

    std::vector<std::uint8_t> openedIDs() const {
        std::vector<std::uint8_t> ids;
        for (const auto& channel : channels) {
            ids.push_back(channel->id);
        }
        return ids;
    }
    FakeChannel& last() { return *channels.back(); }
    void answerQuery() {
        auto handler = std::exchange(pendingQuery, nullptr);
        ASSERT_TRUE(handler);
        handler(services);
    }
};

class FakePlatform final : public RFCOMMPlatform {
public:
    explicit FakePlatform(std::shared_ptr<FakeDevice> device) : device_(std::move(device)) {}

    void queryServices(ServicesHandler done) override {
        ++device_->queries;
        if (device_->answerQueryAtOnce) {
            done(device_->services);
        } else {
            device_->pendingQuery = std::move(done);
        }
    }
    void cancelServiceQuery() override {
        ++device_->cancels;
        device_->pendingQuery = nullptr;
    }
    std::shared_ptr<RFCOMMChannel> makeChannel() override {
        auto channel = std::make_shared<FakeChannel>(device_->behaviour);
        device_->channels.push_back(channel);
        return channel;
    }

private:
    std::shared_ptr<FakeDevice> device_;
};

RFCOMMService service(const char* name, std::optional<std::uint8_t> channel) {
    return {name ? std::optional<QString>(QString::fromUtf8(name)) : std::nullopt, channel};
}

class RFCOMMTransportTest : public ::testing::Test {
protected:
    void SetUp() override { reset({service("Serial Port", 3), service("COM2", 1)}); }

    /// A new device with these services and a new transport to it.
    void reset(std::vector<RFCOMMService> services) {
        transport.reset();
        device = std::make_shared<FakeDevice>();
        device->services = std::move(services);
        transport = std::make_shared<RFCOMMTransport>(std::make_unique<FakePlatform>(device));
        results.clear();
    }

    /// Opens with a completion that records every call.
    void open(int skip = 0) {
        transport->open(skip,
                        [this](std::optional<TransportError> error) { results.push_back(error); });
    }

    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    std::shared_ptr<RFCOMMTransport> transport;
    std::vector<std::optional<TransportError>> results;
};

} // namespace

TEST(RFCOMMTransportCandidates, SerialNamesThenChannelOneRotatedBySkip) {
    const std::vector<RFCOMMService> two = {service("Serial Port", 3), service("COM2", 1)};
    EXPECT_EQ(RFCOMMTransport::candidateOrder(two, 0), (std::vector<std::uint8_t>{3, 1}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(two, 1), (std::vector<std::uint8_t>{1, 3}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(two, 2), (std::vector<std::uint8_t>{3, 1}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(two, -4), (std::vector<std::uint8_t>{3, 1}));

    EXPECT_EQ(RFCOMMTransport::candidateOrder({}, 0), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder({}, 5), (std::vector<std::uint8_t>{1}));

    const std::vector<RFCOMMService> many = {
        service("Serial A", 5),
        service("Headset Gateway", 2),
        service("COM7", 7),
        service("serial port", 9), // the test is case-sensitive
        service("Serial B", std::nullopt),
        service(nullptr, 4),
        service("Serial A again", 5),
        service("SPP COM", 1),
    };
    EXPECT_EQ(RFCOMMTransport::serialChannelIDs(many), (std::vector<std::uint8_t>{5, 7, 5, 1}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(many, 0), (std::vector<std::uint8_t>{5, 7, 5, 1}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(many, 1), (std::vector<std::uint8_t>{7, 5, 1, 5}));
    EXPECT_EQ(RFCOMMTransport::candidateOrder(many, 3), (std::vector<std::uint8_t>{1, 5, 7, 5}));
}

TEST(RFCOMMTransportCandidates, DescriptionListsEveryRecord) {
    EXPECT_EQ(
        RFCOMMTransport::describe({service("Serial Port", 3), service("serial port", 9),
                                   service(nullptr, 4), service("Audio Sink", std::nullopt)}),
        QStringLiteral("Serial Port (ch 3), serial port (ch 9), ? (ch 4), Audio Sink (ch -)"));
    EXPECT_EQ(RFCOMMTransport::describe({}), QString());
}

TEST(TransportError, MessagesSayWhyInWordsAndTheLogKeepsTheStatus) {
    struct Row {
        TransportError error;
        const char* message;
        const char* name;
        const char* detail;
    };
    const Row rows[] = {
        // No Bluetooth in the kernel: the connect's socket cannot be made.
        {TransportError::openFailed(EAFNOSUPPORT),
         "Could not open the control channel: this computer's system offers no Bluetooth "
         "connections.",
         "openFailed(97)", "openFailed(97): Address family not supported by protocol"},
        {TransportError::openFailed(ECONNREFUSED),
         "Could not open the control channel: the earbuds refused the connection.",
         "openFailed(111)", "openFailed(111): Connection refused"},
        {TransportError::openFailed(EHOSTDOWN),
         "Could not open the control channel: the earbuds are out of reach or switched off.",
         "openFailed(112)", "openFailed(112): Host is down"},
        {TransportError::openFailed(notOpenStatus),
         "Could not open the control channel: an unexpected error occurred.",
         "openFailed(-536870195)", "openFailed(-536870195)"},
        {TransportError::writeFailed(EPIPE),
         "Could not send data to the earbuds: the connection was broken off.", "writeFailed(32)",
         "writeFailed(32): Broken pipe"},
        {TransportError::writeFailed(-5),
         "Could not send data to the earbuds: an unexpected error occurred.", "writeFailed(-5)",
         "writeFailed(-5)"},
        {TransportError::noChannel(), "No control channel found on the device.", "noChannel",
         "noChannel"},
        {TransportError::notOpen(), "Control channel is not open.", "notOpen", "notOpen"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.error.message(), QString::fromUtf8(row.message));
        EXPECT_EQ(row.error.name(), QString::fromUtf8(row.name));
        EXPECT_EQ(row.error.detail(), QString::fromUtf8(row.detail));
    }
    EXPECT_EQ(TransportError::openFailed(3), TransportError::openFailed(3));
    EXPECT_NE(TransportError::openFailed(3), TransportError::writeFailed(3));
}

TEST_F(RFCOMMTransportTest, TriesCandidatesInOrderUntilOneOpens) {
    open();
    ASSERT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{3}));
    EXPECT_TRUE(results.empty());

    device->last().complete(7); // channel 3 fails through its event
    ASSERT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{3, 1}));
    EXPECT_TRUE(results.empty());

    device->last().complete(0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);

    // A repeated report does not complete twice.
    device->last().complete(0);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(RFCOMMTransportTest, SkipStartsFurtherDownTheList) {
    open(1);
    EXPECT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{1}));
}

TEST_F(RFCOMMTransportTest, RequestsRefusedAtOnceFailBeforeOpenReturns) {
    device->behaviour[3].refuse = notOpenStatus;
    device->behaviour[1].refuse = 0x2c;
    open();
    EXPECT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{3, 1}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], TransportError::openFailed(0x2c));
}

TEST_F(RFCOMMTransportTest, CompletionMayRunInsideTheOpenRequest) {
    device->behaviour[3].reportAtOnce = 0;
    open();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
    EXPECT_EQ(transport->send(Bytes{0x5A}), std::nullopt);
    EXPECT_EQ(device->last().written, Bytes{0x5A});
}

TEST_F(RFCOMMTransportTest, FailureInsideTheOpenRequestMovesOn) {
    device->behaviour[3].reportAtOnce = 4;
    device->behaviour[1].reportAtOnce = 0;
    open();
    EXPECT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{3, 1}));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
}

TEST_F(RFCOMMTransportTest, ChannelsClosingDuringTheOpenEndInNoChannelOrTheLastStatus) {
    open();
    device->last().closeByItself();
    device->last().closeByItself();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], TransportError::noChannel());

    // A status seen earlier is kept when a later channel merely closes.
    reset({service("Serial Port", 3)});
    open();
    device->last().complete(9);
    device->last().closeByItself();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], TransportError::openFailed(9));
}

TEST_F(RFCOMMTransportTest, CloseDuringTheOpenClosesTheChannelAndCompletesNothing) {
    open();
    FakeChannel& pending = device->last();
    transport->close();
    EXPECT_EQ(pending.closeCalls, 1);
    EXPECT_EQ(pending.observer, nullptr);
    pending.complete(0);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(device->openedIDs().size(), 1u);
    transport->close(); // twice is harmless
    EXPECT_EQ(pending.closeCalls, 1);

    // An open after close starts nothing.
    open();
    EXPECT_EQ(device->openedIDs().size(), 1u);
    EXPECT_TRUE(results.empty());
}

TEST_F(RFCOMMTransportTest, CloseWhileTheServicesAreLookedUp) {
    device->answerQueryAtOnce = false;
    open();
    EXPECT_EQ(device->queries, 1);
    auto late = device->pendingQuery; // a platform that answers anyway
    transport->close();
    EXPECT_GE(device->cancels, 1);
    late(device->services);
    EXPECT_TRUE(device->channels.empty());
    EXPECT_TRUE(results.empty());
}

TEST_F(RFCOMMTransportTest, LateChannelOfAnEarlierAttemptIsClosed) {
    open();
    FakeChannel& first = device->last(); // channel 3
    first.closeByItself();               // counts as a failed attempt; 1 is tried next
    FakeChannel& second = device->last();
    ASSERT_EQ(second.id, 1);

    first.complete(0); // channel 3 opens after all
    EXPECT_EQ(first.closeCalls, 1);
    EXPECT_EQ(first.observer, nullptr);
    EXPECT_TRUE(results.empty()); // the pending open goes on
    EXPECT_EQ(second.closeCalls, 0);

    second.complete(0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
}

TEST_F(RFCOMMTransportTest, SecondOpenReplacesTheFirstCompletion) {
    std::vector<std::optional<TransportError>> firstResults;
    transport->open(0, [&](std::optional<TransportError> e) { firstResults.push_back(e); });
    FakeChannel& first = device->last();
    open(1);
    FakeChannel& second = device->last();
    ASSERT_EQ(second.id, 1);

    first.complete(0); // the first open's channel arrives late: closed, reported to no one
    EXPECT_EQ(first.closeCalls, 1);
    second.complete(0);
    EXPECT_TRUE(firstResults.empty());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], std::nullopt);
}

TEST_F(RFCOMMTransportTest, OnCloseOnlyForACloseNobodyAskedFor) {
    int closes = 0;
    transport->onClose = [&] { ++closes; };
    open();
    device->last().complete(0);
    device->last().closeByItself();
    EXPECT_EQ(closes, 1);
    device->last().closeByItself(); // no longer held
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());

    // Closed by the owner: silent.
    SetUp();
    transport->onClose = [&] { ++closes; };
    open();
    device->last().complete(0);
    transport->close();
    device->last().closeByItself();
    EXPECT_EQ(closes, 1);
}

TEST_F(RFCOMMTransportTest, DataArrivesChunkByChunkAsDelivered) {
    std::vector<Bytes> chunks;
    transport->onData = [&](const Bytes& bytes) { chunks.push_back(bytes); };
    open();
    device->last().complete(0);
    device->last().deliver({0x5A});
    device->last().deliver({});
    device->last().deliver({0x00, 0x07, 0x00, 0x01, 0x02, 0x5A, 0x00});
    device->last().deliver({0x03});
    EXPECT_EQ(chunks,
              (std::vector<Bytes>{{0x5A}, {0x00, 0x07, 0x00, 0x01, 0x02, 0x5A, 0x00}, {0x03}}));
}

TEST_F(RFCOMMTransportTest, SendNeedsAnOpenChannelAndReportsTheWriteStatus) {
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
    EXPECT_EQ(transport->send(Bytes{1})->message(), QStringLiteral("Control channel is not open."));
    open();
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen()); // still opening
    device->last().complete(0);
    EXPECT_EQ(transport->send(Bytes{1, 2}), std::nullopt);
    device->last().writeStatus = 32;
    EXPECT_EQ(transport->send(Bytes{3}), TransportError::writeFailed(32));
    EXPECT_EQ(device->last().written, (Bytes{1, 2}));
    transport->close();
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
}

TEST_F(RFCOMMTransportTest, OwnerMayDropTheTransportInsideEveryCallback) {
    // Inside a completion that runs within the open request.
    device->behaviour[3].reportAtOnce = 0;
    transport->open(0, [&](std::optional<TransportError>) { transport.reset(); });
    EXPECT_EQ(transport, nullptr);
    EXPECT_EQ(device->last().closeCalls, 1);
    EXPECT_EQ(device->last().observer, nullptr);

    // Inside a failed completion, after requests refused at once.
    SetUp();
    device->behaviour[3].refuse = 1;
    device->behaviour[1].refuse = 2;
    transport->open(0, [&](std::optional<TransportError>) { transport.reset(); });
    EXPECT_EQ(transport, nullptr);

    // Inside onData and onClose.
    SetUp();
    open();
    device->last().complete(0);
    transport->onData = [&](const Bytes&) { transport.reset(); };
    device->last().deliver({1, 2});
    EXPECT_EQ(transport, nullptr);
    EXPECT_EQ(device->last().observer, nullptr);

    SetUp();
    open();
    device->last().complete(0);
    transport->onClose = [&] { transport.reset(); };
    device->last().closeByItself();
    EXPECT_EQ(transport, nullptr);

    // A channel given up during the open no longer reports to a dropped transport.
    SetUp();
    open();
    FakeChannel& givenUp = device->last();
    givenUp.closeByItself();
    transport.reset();
    EXPECT_EQ(givenUp.observer, nullptr);
    givenUp.complete(0);

    // Closing from inside the completion is as safe.
    SetUp();
    device->behaviour[3].reportAtOnce = 0;
    transport->open(0, [&](std::optional<TransportError>) { transport->close(); });
    EXPECT_EQ(device->last().closeCalls, 1);
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
}

TEST_F(RFCOMMTransportTest, AnswerOfAReplacedServiceQueryIsIgnored) {
    device->answerQueryAtOnce = false;
    open();
    auto firstAnswer = device->pendingQuery;
    open(1);
    ASSERT_TRUE(device->pendingQuery);
    firstAnswer(device->services);
    EXPECT_TRUE(device->channels.empty());
    device->answerQuery();
    EXPECT_EQ(device->openedIDs(), (std::vector<std::uint8_t>{1}));
}

namespace {

class RFCOMMTransportLogTest : public RFCOMMTransportTest {
protected:
    void SetUp() override {
        RFCOMMTransportTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        store = std::make_shared<MemorySettingsStore>();
        SettingsStore::setStandard(store);
        DiagnosticLog::setDirectoryOverride(dir.path().toStdString());
        store->setValue(DiagnosticLog::defaultsKey, true);
    }
    void TearDown() override {
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }
    /// The "transport" lines, without their time stamps.
    QStringList lines() const {
        QStringList out;
        for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
            if (line.contains(QStringLiteral("[transport]"))) {
                out << line.mid(line.indexOf(QStringLiteral("[transport]")));
            }
        }
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySettingsStore> store;
};

} // namespace

TEST_F(RFCOMMTransportLogTest, ChannelListAndEachAttemptAreLogged) {
    device->services = {service("Serial Port", 3), service("serial port", 9),
                        service("Audio", std::nullopt)};
    device->behaviour[3].refuse = 5;
    open();
    EXPECT_EQ(lines(), (QStringList{
                           QStringLiteral("[transport] channels to try: [3, 1]; services the "
                                          "earbuds announce: Serial Port (ch 3), serial port "
                                          "(ch 9), Audio (ch -)"),
                           QStringLiteral("[transport] opening channel 3"),
                           QStringLiteral("[transport] opening channel 1"),
                       }));
}

TEST_F(RFCOMMTransportLogTest, NoServicesLeaveTheDescriptionEmpty) {
    device->services = {};
    open();
    EXPECT_EQ(lines(), (QStringList{
                           QStringLiteral("[transport] channels to try: [1]; services the "
                                          "earbuds announce: "),
                           QStringLiteral("[transport] opening channel 1"),
                       }));
}
