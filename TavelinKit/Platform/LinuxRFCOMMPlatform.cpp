#include "Platform/LinuxRFCOMMPlatform.h"

#include "Platform/RFCOMMConnector.h"
#include "Platform/SocketChannel.h"
#include "Support/Checked.h"

#include <QBluetoothServiceDiscoveryAgent>
#include <QBluetoothServiceInfo>
#include <QLoggingCategory>

namespace tavelin {

namespace {
// The program's own category: a failed query is one step of the connection's retry loop,
// whose outcome the client writes to the diagnostic log ("open failed").
Q_LOGGING_CATEGORY(rfcommLog, "client", QtWarningMsg)
} // namespace

LinuxRFCOMMPlatform::LinuxRFCOMMPlatform(QBluetoothAddress device) : device_(std::move(device)) {}

LinuxRFCOMMPlatform::~LinuxRFCOMMPlatform() {
    cancelServiceQuery();
}

RFCOMMService LinuxRFCOMMPlatform::service(const QBluetoothServiceInfo& info) {
    RFCOMMService out;
    const QString name = info.serviceName();
    if (!name.isEmpty()) {
        out.name = name;
    }
    // serverChannel() is -1 for a record without RFCOMM; RFCOMM channels run from 1 to 30.
    const auto channel = checkedCast<std::uint8_t>(info.serverChannel());
    if (channel && *channel > 0) {
        out.channelID = channel;
    }
    return out;
}

void LinuxRFCOMMPlatform::queryServices(ServicesHandler done) {
    cancelServiceQuery();
    auto* agent = new QBluetoothServiceDiscoveryAgent();
    agent_ = agent;

    // Errors are followed by `finished` on some paths and not on others: whichever comes
    // first answers, once. An error leaves the records found so far, usually none.
    auto answer = [agent, done = std::move(done)] {
        QObject::disconnect(agent, nullptr, nullptr, nullptr);
        agent->deleteLater();
        std::vector<RFCOMMService> services;
        for (const QBluetoothServiceInfo& info : agent->discoveredServices()) {
            services.push_back(service(info));
        }
        // The receiver may drop this platform object: nothing of it is touched after the call.
        const ServicesHandler handler = done;
        handler(std::move(services));
    };
    QObject::connect(agent, &QBluetoothServiceDiscoveryAgent::finished, agent, answer);
    QObject::connect(
        agent, &QBluetoothServiceDiscoveryAgent::errorOccurred, agent, [agent, answer] {
            qCInfo(rfcommLog).noquote() << "service query failed:" << agent->errorString();
            answer();
        });

    if (!agent->setRemoteAddress(device_)) {
        answer();
        return;
    }
    agent->start(QBluetoothServiceDiscoveryAgent::FullDiscovery);
}

void LinuxRFCOMMPlatform::cancelServiceQuery() {
    if (QBluetoothServiceDiscoveryAgent* agent = agent_.data()) {
        agent_.clear();
        QObject::disconnect(agent, nullptr, nullptr, nullptr);
        // It may be reporting right now; stopping happens in its destructor.
        agent->deleteLater();
    }
}

std::shared_ptr<RFCOMMChannel> LinuxRFCOMMPlatform::makeChannel() {
    return std::make_shared<SocketChannel>(std::make_unique<RFCOMMConnector>(device_));
}

} // namespace tavelin
