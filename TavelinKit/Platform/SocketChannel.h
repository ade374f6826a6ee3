#pragma once

#include "Link/RFCOMMChannel.h"
#include "Platform/SocketConnector.h"

#include <memory>

class QSocketNotifier;

namespace tavelin {

/// An RFCOMM channel whose bytes run over a connected stream socket, watched on the event
/// loop. The connector decides what the socket is (a kernel RFCOMM socket in the program).
/// Statuses are errno values.
class SocketChannel final : public RFCOMMChannel {
public:
    /// Longest time a write waits for room in a full socket buffer.
    static constexpr int writeWaitMs = 1000;

    explicit SocketChannel(std::unique_ptr<SocketConnector> connector);
    ~SocketChannel() override;

    void setObserver(RFCOMMChannelObserver* observer) override { observer_ = observer; }
    std::int32_t open(std::uint8_t channelID) override;
    bool isOpen() const override { return descriptor_ >= 0; }
    std::int32_t write(ByteView bytes) override;
    void close() override;

private:
    void connected(int descriptor, std::int32_t status);
    void readable();
    /// Closes the socket and stops watching it; reports nothing.
    void shutDown();

    std::unique_ptr<SocketConnector> connector_;
    RFCOMMChannelObserver* observer_ = nullptr;
    int descriptor_ = -1;
    QSocketNotifier* reader_ = nullptr;
    /// Expires with the object; checked after every call to the observer.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace tavelin
