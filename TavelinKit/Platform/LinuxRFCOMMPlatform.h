#pragma once

#include "Link/RFCOMMPlatform.h"

#include <QBluetoothAddress>
#include <QPointer>

class QBluetoothServiceDiscoveryAgent;
class QBluetoothServiceInfo;

namespace tavelin {

/// The RFCOMM services of one device on Linux: its service records from a fresh SDP query
/// through Qt's service discovery (the system keeps no cache that could be read), and
/// channels over kernel RFCOMM sockets.
class LinuxRFCOMMPlatform final : public RFCOMMPlatform {
public:
    explicit LinuxRFCOMMPlatform(QBluetoothAddress device);
    ~LinuxRFCOMMPlatform() override;

    void queryServices(ServicesHandler done) override;
    void cancelServiceQuery() override;
    std::shared_ptr<RFCOMMChannel> makeChannel() override;

    /// One discovered record in the transport's terms: its name (absent when empty) and its
    /// RFCOMM channel (absent when the record has none).
    static RFCOMMService service(const QBluetoothServiceInfo& info);

private:
    QBluetoothAddress device_;
    QPointer<QBluetoothServiceDiscoveryAgent> agent_;
};

} // namespace tavelin
