#include "Link/RFCOMMTransport.h"

#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace tavelin {

namespace {

const QString logCategory = QStringLiteral("transport");

QString idList(const std::vector<std::uint8_t>& ids) {
    QStringList parts;
    for (const std::uint8_t id : ids) {
        parts << QString::number(id);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

RFCOMMTransport::RFCOMMTransport(std::unique_ptr<RFCOMMPlatform> platform)
    : platform_(std::move(platform)) {}

RFCOMMTransport::~RFCOMMTransport() {
    alive_.reset();
    // Nothing may report to this object once it is gone.
    for (const auto& weak : earlier_) {
        if (const auto channel = weak.lock()) {
            channel->setObserver(nullptr);
        }
    }
    if (channel_) {
        channel_->setObserver(nullptr);
        channel_->close();
    }
    if (platform_) {
        platform_->cancelServiceQuery();
    }
}

std::vector<std::uint8_t>
RFCOMMTransport::serialChannelIDs(const std::vector<RFCOMMService>& services) {
    std::vector<std::uint8_t> ids;
    for (const RFCOMMService& service : services) {
        const QString name = service.name.value_or(QString());
        const bool serial = name.contains(QStringLiteral("Serial"), Qt::CaseSensitive) ||
                            name.contains(QStringLiteral("COM"), Qt::CaseSensitive);
        if (serial && service.channelID) {
            ids.push_back(*service.channelID);
        }
    }
    return ids;
}

std::vector<std::uint8_t>
RFCOMMTransport::candidateOrder(const std::vector<RFCOMMService>& services, int skip) {
    std::vector<std::uint8_t> ids = serialChannelIDs(services);
    std::erase(ids, fallbackChannel);
    ids.push_back(fallbackChannel);
    const auto start = static_cast<std::size_t>(std::max(skip, 0)) % ids.size();
    std::rotate(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(start), ids.end());
    return ids;
}

QString RFCOMMTransport::describe(const std::vector<RFCOMMService>& services) {
    QStringList entries;
    for (const RFCOMMService& service : services) {
        const QString channel =
            service.channelID ? QString::number(*service.channelID) : QStringLiteral("-");
        entries << QStringLiteral("%1 (ch %2)")
                       .arg(LogFormat::outside(service.name.value_or(QStringLiteral("?"))),
                            channel);
    }
    return entries.join(QStringLiteral(", "));
}

void RFCOMMTransport::open(int skip, OpenCompletion completion) {
    if (isClosing_) {
        return;
    }
    openCompletion_ = std::move(completion);
    candidates_.clear();
    lastError_ = 0;
    giveUpHeldChannel();

    const std::uint64_t generation = ++openGeneration_;
    const std::weak_ptr<int> alive = alive_;
    // The device's services are looked up afresh for every open: the list may answer before
    // this call returns, and everything after it may close or drop this object.
    platform_->queryServices([this, alive, generation, skip](std::vector<RFCOMMService> services) {
        if (alive.expired() || generation != openGeneration_ || !openPending()) {
            return;
        }
        startCandidates(services, skip);
    });
}

void RFCOMMTransport::startCandidates(const std::vector<RFCOMMService>& services, int skip) {
    const std::vector<std::uint8_t> order = candidateOrder(services, skip);
    candidates_.assign(order.begin(), order.end());
    DiagnosticLog::write(logCategory, [&] {
        return QStringLiteral("channels to try: ") + idList(order) +
               QStringLiteral("; services the earbuds announce: ") + describe(services);
    });
    tryNextCandidate();
}

void RFCOMMTransport::tryNextCandidate() {
    const std::weak_ptr<int> alive = alive_;
    // Requests refused at once move on in this loop; a failure that arrives through an event
    // comes back here from the event.
    while (openPending()) {
        if (candidates_.empty()) {
            const TransportError error = lastError_ != 0 ? TransportError::openFailed(lastError_)
                                                         : TransportError::noChannel();
            const OpenCompletion completion = std::exchange(openCompletion_, nullptr);
            completion(error);
            return;
        }
        const std::uint8_t id = candidates_.front();
        candidates_.pop_front();
        DiagnosticLog::write(logCategory,
                             [&] { return QStringLiteral("opening channel %1").arg(id); });

        const std::shared_ptr<RFCOMMChannel> attempt = platform_->makeChannel();
        channel_ = attempt;
        attempt->setObserver(this);
        const std::int32_t status = attempt->open(id);
        if (alive.expired() || status == 0 || channel_ != attempt) {
            // Accepted (the outcome follows or has already been handled), or this object
            // was closed or dropped meanwhile.
            return;
        }
        attempt->setObserver(nullptr);
        channel_.reset();
        lastError_ = status;
    }
}

void RFCOMMTransport::giveUpHeldChannel() {
    if (!channel_) {
        return;
    }
    const std::shared_ptr<RFCOMMChannel> channel = std::exchange(channel_, nullptr);
    if (channel->isOpen()) {
        channel->setObserver(nullptr);
        channel->close();
    } else {
        earlier_.push_back(channel);
    }
}

void RFCOMMTransport::forgetEarlier(const RFCOMMChannel& channel) {
    std::erase_if(earlier_, [&](const std::weak_ptr<RFCOMMChannel>& weak) {
        const auto strong = weak.lock();
        return !strong || strong.get() == &channel;
    });
}

void RFCOMMTransport::channelOpenComplete(RFCOMMChannel& channel, std::int32_t status) {
    if (&channel != channel_.get()) {
        // A channel that an earlier attempt asked for reports late: it is not wanted, and
        // when it has opened after all it is closed again.
        channel.setObserver(nullptr);
        if (status == 0) {
            channel.close();
        }
        forgetEarlier(channel);
        return;
    }
    if (!openPending()) {
        return;
    }
    if (status == 0) {
        const OpenCompletion completion = std::exchange(openCompletion_, nullptr);
        completion(std::nullopt);
        return;
    }
    lastError_ = status;
    channel.setObserver(nullptr);
    // Released only after the next attempt has started.
    const std::shared_ptr<RFCOMMChannel> failed = std::exchange(channel_, nullptr);
    tryNextCandidate();
}

void RFCOMMTransport::channelData(RFCOMMChannel& /*channel*/, ByteView bytes) {
    if (bytes.empty() || !onData) {
        return;
    }
    // A copy, so that the owner may replace the handler or drop this object while it runs.
    const auto handler = onData;
    handler(Bytes(bytes.begin(), bytes.end()));
}

void RFCOMMTransport::channelClosed(RFCOMMChannel& channel) {
    if (&channel != channel_.get()) {
        return;
    }
    const std::shared_ptr<RFCOMMChannel> closed = std::exchange(channel_, nullptr);
    if (openPending()) {
        // A channel that closes while it opens is a failed attempt without a status. It
        // stays watched in case it still reports an open.
        earlier_.push_back(closed);
        tryNextCandidate();
        return;
    }
    closed->setObserver(nullptr);
    if (!isClosing_ && onClose) {
        const auto handler = onClose;
        handler();
    }
}

std::optional<TransportError> RFCOMMTransport::send(ByteView bytes) {
    if (!channel_ || !channel_->isOpen()) {
        return TransportError::notOpen();
    }
    const std::int32_t status = channel_->write(bytes);
    if (status != 0) {
        return TransportError::writeFailed(status);
    }
    return std::nullopt;
}

void RFCOMMTransport::close() {
    isClosing_ = true;
    openCompletion_ = nullptr;
    candidates_.clear();
    platform_->cancelServiceQuery();
    if (channel_) {
        const std::shared_ptr<RFCOMMChannel> channel = std::exchange(channel_, nullptr);
        channel->setObserver(nullptr);
        channel->close();
    }
}

} // namespace tavelin
