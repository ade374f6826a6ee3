#include "Platform/SocketChannel.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavelin {

namespace {
// Reads per wake-up before the event loop gets its turn again.
constexpr int maxReadsPerWake = 16;
} // namespace

SocketChannel::SocketChannel(std::unique_ptr<SocketConnector> connector)
    : connector_(std::move(connector)) {}

SocketChannel::~SocketChannel() {
    alive_.reset();
    shutDown();
}

std::int32_t SocketChannel::open(std::uint8_t channelID) {
    if (!connector_ || descriptor_ >= 0) {
        return EALREADY;
    }
    const std::weak_ptr<int> alive = alive_;
    return connector_->start(channelID, [this, alive](int descriptor, std::int32_t status) {
        if (alive.expired()) {
            if (descriptor >= 0) {
                ::close(descriptor);
            }
            return;
        }
        connected(descriptor, status);
    });
}

void SocketChannel::connected(int descriptor, std::int32_t status) {
    if (status == 0 && descriptor >= 0) {
        descriptor_ = descriptor;
        reader_ = new QSocketNotifier(descriptor, QSocketNotifier::Read);
        const std::weak_ptr<int> alive = alive_;
        QObject::connect(reader_, &QSocketNotifier::activated, reader_, [this, alive] {
            if (!alive.expired()) {
                readable();
            }
        });
    } else if (status == 0) {
        status = EBADF;
    }
    if (observer_ != nullptr) {
        // The last thing done here: the observer may drop this channel.
        observer_->channelOpenComplete(*this, status);
    }
}

void SocketChannel::readable() {
    const std::weak_ptr<int> alive = alive_;
    std::array<std::uint8_t, 4096> buffer{};
    for (int i = 0; i < maxReadsPerWake && descriptor_ >= 0; ++i) {
        const ssize_t n = ::read(descriptor_, buffer.data(), buffer.size());
        if (n > 0) {
            if (observer_ != nullptr) {
                observer_->channelData(*this, ByteView(buffer.data(), static_cast<std::size_t>(n)));
                if (alive.expired()) {
                    return;
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // End of stream, or the link failed.
        shutDown();
        if (observer_ != nullptr) {
            observer_->channelClosed(*this);
        }
        return;
    }
}

std::int32_t SocketChannel::write(ByteView bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (descriptor_ < 0) {
            return ENOTCONN;
        }
        // MSG_NOSIGNAL: a closed far end gives EPIPE here instead of ending the process.
        const ssize_t n =
            ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{descriptor_, POLLOUT, 0};
            const int ready = ::poll(&room, 1, writeWaitMs);
            if (ready > 0 || (ready < 0 && errno == EINTR)) {
                continue;
            }
            return ready == 0 ? ETIMEDOUT : errno;
        }
        return n < 0 ? errno : EIO;
    }
    return 0;
}

void SocketChannel::close() {
    connector_.reset();
    shutDown();
}

void SocketChannel::shutDown() {
    if (reader_ != nullptr) {
        reader_->setEnabled(false);
        QObject::disconnect(reader_, nullptr, nullptr, nullptr);
        // It may be reporting right now.
        reader_->deleteLater();
        reader_ = nullptr;
    }
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

} // namespace tavelin
