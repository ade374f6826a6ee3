#include "Platform/BlueZEnvironment.h"

#include "Link/BluetoothDirectory.h"
#include "Link/RFCOMMTransport.h"
#include "Platform/BlueZModel.h"
#include "Platform/LinuxRFCOMMPlatform.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <QBluetoothAddress>
#include <QLoggingCategory>

namespace tavelin {

namespace {

Q_LOGGING_CATEGORY(bluezLog, "client")

BluetoothDirectory::PlatformDevice platformDevice(const BlueZModel::Device& device) {
    // BlueZ always gives an alias (the name, else the address): the counterpart of the
    // name-or-address the directory expects.
    return {device.address, device.name, device.alias, device.connected};
}

/// BlueZ's own words go to the diagnostic log; the user sees ours.
void logRefusal(const BlueZModel::Refusal& refusal) {
    qCInfo(bluezLog, "connect refused: %s: %s", qPrintable(refusal.name),
           qPrintable(refusal.message));
    DiagnosticLog::write(QStringLiteral("channel"), [&] {
        return QStringLiteral("connect refused: ") + LogFormat::outside(refusal.name) +
               QStringLiteral(": ") + LogFormat::outside(refusal.message);
    });
}

std::vector<PairedDevice> pairedDevices(const BlueZModel& model) {
    std::vector<BluetoothDirectory::PlatformDevice> paired;
    for (const auto& [path, device] : model.devices()) {
        if (device.paired) {
            paired.push_back(platformDevice(device));
        }
    }
    return BluetoothDirectory::pairedDevices(paired);
}

std::optional<BluetoothLink>
link(const std::shared_ptr<BlueZModel>& model, const QString& address,
     const std::optional<LinuxRFCOMMPlatform::ServiceQuery>& serviceQuery) {
    std::vector<BluetoothDirectory::PlatformDevice> known;
    std::vector<const BlueZModel::Device*> devices;
    known.reserve(model->devices().size());
    for (const auto& [path, device] : model->devices()) {
        known.push_back(platformDevice(device));
        devices.push_back(&device);
    }
    const auto index = BluetoothDirectory::device(address, known);
    if (!index) {
        return std::nullopt;
    }
    const BlueZModel::Device& device = *devices[*index];
    const QString path = device.path;
    const QBluetoothAddress bluetoothAddress(
        BluetoothDirectory::normalizedAddress(device.address.value_or(QString())));

    BluetoothLink out;
    out.name = device.alias ? device.alias : device.name ? device.name : device.address;
    // The model is current with BlueZ's own signals, so its flag is the daemon's answer now.
    out.isConnected = [model, path] {
        const BlueZModel::Device* now = model->device(path);
        return now != nullptr && now->connected;
    };
    // The adapter is looked up at each query: it may be switched on or replaced meanwhile.
    const LinuxRFCOMMPlatform::LocalAdapter localAdapter =
        [weak = std::weak_ptr<BlueZModel>(model)]() -> std::optional<QBluetoothAddress> {
        const auto now = weak.lock();
        const BlueZModel::Adapter* adapter = now ? now->defaultAdapter() : nullptr;
        if (adapter == nullptr || !adapter->powered || !adapter->address) {
            return std::nullopt;
        }
        return QBluetoothAddress(*adapter->address);
    };
    out.makeTransport = [bluetoothAddress, localAdapter,
                         serviceQuery]() -> std::shared_ptr<ControlTransport> {
        return std::make_shared<RFCOMMTransport>(std::make_unique<LinuxRFCOMMPlatform>(
            bluetoothAddress, localAdapter,
            serviceQuery.value_or(LinuxRFCOMMPlatform::ServiceQuery::standard())));
    };
    out.connect = [model, path] {
        model->connectDevice(path, [](std::optional<BlueZModel::Refusal> refusal) {
            if (refusal) {
                logRefusal(*refusal);
            }
        });
    };
    // The caller logs the refusal and tells the user what it means.
    out.connectReporting = [model, path](std::function<void(std::optional<ConnectRefusal>)> done) {
        model->connectDevice(path,
                             [done = std::move(done)](std::optional<BlueZModel::Refusal> refusal) {
                                 if (!refusal) {
                                     done(std::nullopt);
                                     return;
                                 }
                                 done(ConnectRefusal{refusal->name, refusal->message});
                             });
    };
    return out;
}

} // namespace

std::shared_ptr<BlueZModel> BlueZEnvironment::systemModel() {
    // Start-up only: Qt opens the system bus on first use, a local socket and one hello to
    // the bus daemon (never to BlueZ). Without a bus the model says so at once.
    auto model = std::make_shared<BlueZModel>(QDBusConnection::systemBus());
    model->start();
    return model;
}

BluetoothEnvironment BlueZEnvironment::real() {
    return make(systemModel());
}

BluetoothEnvironment
BlueZEnvironment::make(std::shared_ptr<BlueZModel> model,
                       std::optional<LinuxRFCOMMPlatform::ServiceQuery> serviceQuery) {
    BluetoothEnvironment environment;
    environment.pairedDevices = [model] { return pairedDevices(*model); };
    environment.link = [model, serviceQuery = std::move(serviceQuery)](const QString& address) {
        return link(model, address, serviceQuery);
    };
    environment.access = [model] { return access(*model); };
    environment.hostAddress = [model] { return hostControllerAddress(*model); };
    environment.watch = [model](QObject* context, std::function<void()> changed) {
        QObject::connect(model.get(), &BlueZModel::changed, context,
                         [changed = std::move(changed)] { changed(); });
    };
    return environment;
}

BluetoothAccess BlueZEnvironment::access(const BlueZModel& model) {
    switch (model.state()) {
    case BlueZModel::State::reading:
        return {BluetoothAuthorization::notDetermined, true, BluetoothStack::ready};
    case BlueZModel::State::available: {
        const BlueZModel::Adapter* adapter = model.defaultAdapter();
        if (adapter == nullptr) {
            return {BluetoothAuthorization::allowed, false, BluetoothStack::noAdapter};
        }
        return {BluetoothAuthorization::allowed, adapter->powered, BluetoothStack::ready};
    }
    case BlueZModel::State::denied:
        return {BluetoothAuthorization::denied, false, BluetoothStack::ready};
    case BlueZModel::State::unavailable:
        break;
    }
    return {BluetoothAuthorization::notDetermined, false, BluetoothStack::serviceNotRunning};
}

std::optional<QString> BlueZEnvironment::hostControllerAddress(const BlueZModel& model) {
    const BlueZModel::Adapter* adapter = model.defaultAdapter();
    if (adapter == nullptr) {
        return std::nullopt;
    }
    return adapter->address;
}

} // namespace tavelin
