#pragma once

#include "Link/RFCOMMPlatform.h"

#include <QBluetoothAddress>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;

namespace tavelin {

/// The RFCOMM services of one device on Linux: its service records from a fresh SDP query
/// (the system keeps no cache that could be read), and channels over kernel RFCOMM sockets.
///
/// The query runs Qt's own SDP helper program, which QtBluetooth's service discovery runs
/// too, as a child process: it asks the device over the kernel's Bluetooth sockets and never
/// the Bluetooth daemon, so nothing of the query waits on the main thread, and a daemon that
/// stalls cannot hold it up. (Qt's discovery agent itself makes calls to the daemon that wait
/// for its answer.)
class LinuxRFCOMMPlatform final : public RFCOMMPlatform {
public:
    /// The address of this computer's adapter to ask through, as the live Bluetooth model
    /// knows it: nothing while there is no adapter or it is switched off.
    using LocalAdapter = std::function<std::optional<QBluetoothAddress>()>;

    /// A query that has not answered by then is stopped and counts as failed.
    static constexpr std::chrono::milliseconds queryTimeLimit{8000};

    /// How the services are asked for: which helper program runs and how long it may take.
    struct ServiceQuery {
        /// Empty when there is no helper to run.
        QString program;
        std::chrono::milliseconds timeLimit{queryTimeLimit};

        /// Qt's own helper program, with the usual time limit.
        static ServiceQuery standard();
    };

    LinuxRFCOMMPlatform(QBluetoothAddress device, LocalAdapter localAdapter);
    LinuxRFCOMMPlatform(QBluetoothAddress device, LocalAdapter localAdapter, ServiceQuery query);
    ~LinuxRFCOMMPlatform() override;

    void queryServices(ServicesHandler done) override;
    void cancelServiceQuery() override;
    std::shared_ptr<RFCOMMChannel> makeChannel() override;

    /// The helper program of this Qt installation; empty when it is missing.
    static QString scannerProgram();

private:
    QBluetoothAddress device_;
    LocalAdapter localAdapter_;
    ServiceQuery serviceQuery_;
    QPointer<QProcess> query_;
};

} // namespace tavelin
