#pragma once

#include "Platform/SocketConnector.h"

#include <QBluetoothAddress>

class QSocketNotifier;

namespace tavelin {

/// Connects a kernel RFCOMM socket to a channel of a remote device without blocking: the
/// connection completes on the event loop. (Qt's own Bluetooth socket cannot connect to a
/// channel number through BlueZ's D-Bus profile interface, which it uses on current BlueZ.)
class RFCOMMConnector final : public SocketConnector {
public:
    explicit RFCOMMConnector(QBluetoothAddress device);
    ~RFCOMMConnector() override;

    std::int32_t start(std::uint8_t channelID, Done done) override;

private:
    void finish();
    void stop();

    QBluetoothAddress device_;
    int descriptor_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    Done done_;
};

} // namespace tavelin
