#include "DBusTestBus.h"

#include "Link/RFCOMMTransport.h"
#include "Platform/RFCOMMConnector.h"
#include "Platform/SocketChannel.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

/// The far end of each channel, as the test sees it.
struct Peer {
    int descriptor = -1;
    /// Non-zero: connecting fails with this status once the event loop runs.
    std::int32_t failLater = 0;
    int connects = 0;

    ~Peer() { hangUp(); }
    void hangUp() {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
    void send(const Bytes& bytes) const {
        ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    /// What has arrived so far; an empty result with `ended` set means the end of the stream.
    Bytes receive(bool* ended = nullptr) const {
        Bytes out;
        pollfd ready{descriptor, POLLIN, 0};
        while (::poll(&ready, 1, 1000) > 0) {
            std::uint8_t buffer[256];
            const ssize_t n = ::read(descriptor, buffer, sizeof buffer);
            if (n <= 0) {
                if (ended != nullptr) {
                    *ended = n == 0;
                }
                break;
            }
            out.insert(out.end(), buffer, buffer + n);
            if (ended == nullptr) {
                break;
            }
        }
        return out;
    }
};

/// Connects over a socket pair: the channel gets one end, the peer the other.
class PairConnector final : public SocketConnector {
public:
    explicit PairConnector(std::shared_ptr<Peer> peer) : peer_(std::move(peer)) {}

    std::int32_t start(std::uint8_t, Done done) override {
        ++peer_->connects;
        if (peer_->failLater != 0) {
            QTimer::singleShot(0, [done, status = peer_->failLater] { done(-1, status); });
            return 0;
        }
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
            return errno;
        }
        peer_->descriptor = ends[1];
        const int mine = ends[0];
        // Like a real connect, the outcome arrives from the event loop.
        QTimer::singleShot(0, [done, mine] { done(mine, 0); });
        return 0;
    }

private:
    std::shared_ptr<Peer> peer_;
};

class PairPlatform final : public RFCOMMPlatform {
public:
    explicit PairPlatform(std::shared_ptr<Peer> peer) : peer_(std::move(peer)) {}
    void queryServices(ServicesHandler done) override { done({}); }
    void cancelServiceQuery() override {}
    std::shared_ptr<RFCOMMChannel> makeChannel() override {
        return std::make_shared<SocketChannel>(std::make_unique<PairConnector>(peer_));
    }

private:
    std::shared_ptr<Peer> peer_;
};

class SocketChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        transport = std::make_shared<RFCOMMTransport>(std::make_unique<PairPlatform>(peer));
        transport->onData = [this](const Bytes& bytes) { chunks.push_back(bytes); };
        transport->onClose = [this] { ++closes; };
    }

    /// Opens and waits for the outcome.
    std::optional<TransportError> open() {
        std::optional<std::optional<TransportError>> outcome;
        transport->open(0, [&](std::optional<TransportError> error) { outcome = error; });
        EXPECT_FALSE(outcome.has_value()); // the socket connects on the event loop
        EXPECT_TRUE(runEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(TransportError::noChannel());
    }
    Bytes received() const {
        Bytes all;
        for (const Bytes& chunk : chunks) {
            all.insert(all.end(), chunk.begin(), chunk.end());
        }
        return all;
    }

    std::shared_ptr<Peer> peer = std::make_shared<Peer>();
    std::shared_ptr<RFCOMMTransport> transport;
    std::vector<Bytes> chunks;
    int closes = 0;
};

} // namespace

TEST_F(SocketChannelTest, BytesTravelBothWaysInWhateverChunksArrive) {
    ASSERT_EQ(open(), std::nullopt);
    EXPECT_EQ(peer->connects, 1);

    const Bytes frame = {0x5A, 0x00, 0x07, 0x00, 0x01, 0x08, 0x01, 0x00, 0x12, 0x34};
    ASSERT_EQ(transport->send(frame), std::nullopt);
    EXPECT_EQ(peer->receive(), frame);

    peer->send({0x5A});
    ASSERT_TRUE(runEventsUntil([&] { return received().size() == 1; }));
    peer->send({0x00, 0x03, 0x00});
    peer->send({0x01, 0x02, 0x5A, 0x00});
    ASSERT_TRUE(runEventsUntil([&] { return received().size() == 8; }));
    EXPECT_EQ(received(), (Bytes{0x5A, 0x00, 0x03, 0x00, 0x01, 0x02, 0x5A, 0x00}));
    EXPECT_EQ(chunks.front(), Bytes{0x5A});
    for (const Bytes& chunk : chunks) {
        EXPECT_FALSE(chunk.empty());
    }
    EXPECT_EQ(closes, 0);
}

TEST_F(SocketChannelTest, FarEndClosingIsReportedOnce) {
    ASSERT_EQ(open(), std::nullopt);
    peer->hangUp();
    ASSERT_TRUE(runEventsUntil([&] { return closes > 0; }));
    settleEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
}

TEST_F(SocketChannelTest, OwnersCloseReachesTheFarEndSilently) {
    ASSERT_EQ(open(), std::nullopt);
    transport->close();
    bool ended = false;
    EXPECT_TRUE(peer->receive(&ended).empty());
    EXPECT_TRUE(ended);
    settleEvents();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(transport->send(Bytes{1}), TransportError::notOpen());
}

TEST_F(SocketChannelTest, WritingToAVanishedFarEndFailsWithItsStatus) {
    ASSERT_EQ(open(), std::nullopt);
    peer->hangUp();
    // Before the event loop notices the close: the write itself fails (and does not raise
    // SIGPIPE, which would end the process).
    const auto error = transport->send(Bytes{1, 2, 3});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, TransportError::writeFailed(EPIPE));
    EXPECT_EQ(error->message(),
              QStringLiteral("Could not send data to the earbuds: the connection was broken off."));
}

TEST_F(SocketChannelTest, AFailedConnectEndsTheOpenWithItsStatus) {
    peer->failLater = ECONNREFUSED;
    const auto error = open();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, TransportError::openFailed(ECONNREFUSED));
    EXPECT_EQ(
        error->message(),
        QStringLiteral("Could not open the control channel: the earbuds refused the connection."));
}

TEST_F(SocketChannelTest, OwnerMayDropTheTransportWhileItReports) {
    ASSERT_EQ(open(), std::nullopt);
    transport->onData = [this](const Bytes&) { transport.reset(); };
    peer->send({1, 2, 3});
    ASSERT_TRUE(runEventsUntil([&] { return transport == nullptr; }));
    bool ended = false;
    peer->receive(&ended);
    EXPECT_TRUE(ended); // dropping the transport closed the socket

    SetUp();
    ASSERT_EQ(open(), std::nullopt);
    transport->onClose = [this] { transport.reset(); };
    peer->hangUp();
    ASSERT_TRUE(runEventsUntil([&] { return transport == nullptr; }));
    settleEvents(); // deferred deletes run
}

TEST(RFCOMMConnector, WithoutKernelBluetoothTheRequestIsRefusedAtOnce) {
    const int probe = ::socket(AF_BLUETOOTH, SOCK_STREAM, 3);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "this machine has kernel Bluetooth; the refusal cannot be shown";
    }
    const int expected = errno;
    ensureApplication();
    RFCOMMConnector connector(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:FF")));
    bool called = false;
    EXPECT_EQ(connector.start(1, [&](int, std::int32_t) { called = true; }), expected);
    settleEvents();
    EXPECT_FALSE(called);
}
