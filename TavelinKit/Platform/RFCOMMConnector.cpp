#include "Platform/RFCOMMConnector.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace tavelin {

namespace {

// The kernel's RFCOMM protocol number and address (struct sockaddr_rc of the Bluetooth
// headers), spelled out here so that no development package is needed for two constants.
constexpr int rfcommProtocol = 3;

struct RFCOMMSocketAddress {
    sa_family_t family;
    std::uint8_t address[6]; // least significant byte first
    std::uint8_t channel;
};
static_assert(offsetof(RFCOMMSocketAddress, address) == 2);
static_assert(offsetof(RFCOMMSocketAddress, channel) == 8);
static_assert(sizeof(RFCOMMSocketAddress) == 10);

} // namespace

RFCOMMConnector::RFCOMMConnector(QBluetoothAddress device) : device_(std::move(device)) {}

RFCOMMConnector::~RFCOMMConnector() {
    stop();
}

void RFCOMMConnector::stop() {
    if (notifier_ != nullptr) {
        notifier_->setEnabled(false);
        QObject::disconnect(notifier_, nullptr, nullptr, nullptr);
        // It may be reporting right now.
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    done_ = nullptr;
}

std::int32_t RFCOMMConnector::start(std::uint8_t channelID, Done done) {
    stop();
    const int descriptor =
        ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, rfcommProtocol);
    if (descriptor < 0) {
        return errno;
    }

    RFCOMMSocketAddress address{};
    address.family = AF_BLUETOOTH;
    const quint64 bits = device_.toUInt64();
    for (std::size_t i = 0; i < 6; ++i) {
        address.address[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    address.channel = channelID;

    int result = 0;
    do {
        result = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        done(descriptor, 0);
        return 0;
    }
    if (errno != EINPROGRESS) {
        const int status = errno;
        ::close(descriptor);
        return status;
    }

    descriptor_ = descriptor;
    done_ = std::move(done);
    notifier_ = new QSocketNotifier(descriptor, QSocketNotifier::Write);
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { finish(); });
    return 0;
}

void RFCOMMConnector::finish() {
    int status = 0;
    socklen_t length = sizeof status;
    if (::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &status, &length) != 0) {
        status = errno;
    }
    const int descriptor = std::exchange(descriptor_, -1);
    const Done done = std::exchange(done_, nullptr);
    stop();
    if (status != 0) {
        ::close(descriptor);
        done(-1, status);
        return;
    }
    // The receiver may drop this connector: nothing of it is touched after the call.
    done(descriptor, 0);
}

} // namespace tavelin
