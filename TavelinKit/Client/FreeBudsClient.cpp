#include "Client/FreeBudsClient.h"

#include "Records/DiagnosticLog.h"
#include "Settings/StoredDate.h"

#include <QDateTime>
#include <QTimeZone>

// Warnings and worse by default; QT_LOGGING_RULES="client.info=true" shows the connection's
// steps (the diagnostic log has them too).
Q_LOGGING_CATEGORY(lcClient, "client", QtWarningMsg)

namespace tavelin {

namespace {

// A checker with no way to the network: the program passes one that has.
std::shared_ptr<UpdateChecker> offlineUpdates(Clock& clock,
                                              std::shared_ptr<SettingsStore> settings) {
    UpdateChecker::Services services;
    services.clock = &clock;
    services.settings = std::move(settings);
    return std::make_shared<UpdateChecker>(std::move(services));
}

} // namespace

QString name(FreeBudsClient::Status status) {
    switch (status) {
    case FreeBudsClient::Status::noDevice:
        return QStringLiteral("noDevice");
    case FreeBudsClient::Status::disconnected:
        return QStringLiteral("disconnected");
    case FreeBudsClient::Status::connecting:
        return QStringLiteral("connecting");
    case FreeBudsClient::Status::noAnswer:
        return QStringLiteral("noAnswer");
    case FreeBudsClient::Status::connected:
        return QStringLiteral("connected");
    }
    return {};
}

FreeBudsClient::FreeBudsClient(BluetoothEnvironment bluetooth, Services services, QObject* parent)
    : QObject(parent), clock_(*services.clock),
      settings_(services.settings ? std::move(services.settings) : SettingsStore::standard()),
      bluetooth_(std::move(bluetooth)), canControlPlayback_(std::move(services.canControlPlayback)),
      drainEventLoop_(std::move(services.drainEventLoop)),
      lastReceived_(services.clock->monotonicNow()),
      batteryHistory_(services.batteryHistory ? std::move(services.batteryHistory)
                                              : std::make_shared<BatteryHistory>()),
      usageStats_(services.usageStats ? std::move(services.usageStats)
                                      : std::make_shared<UsageStats>()),
      updates_(services.updates ? std::move(services.updates) : offlineUpdates(clock_, settings_)),
      fitTone_(std::make_unique<FitTestTone>(
          clock_, services.tonePlayer.play ? std::move(services.tonePlayer) : TonePlayer::real())) {
    lastConnectedAt_ = storedDate(*settings_, lastConnectedKey);
    lastDisconnectedAt_ = storedDate(*settings_, lastDisconnectedKey);
    canControlComputerPlayback_ = canControlPlayback_ ? canControlPlayback_() : false;
}

FreeBudsClient::~FreeBudsClient() {
    // Tasks check the lifetime token after every wait: drop it first, then wake every waiter
    // so no suspended task is left behind.
    destroying_ = true;
    lifetime_.reset();
    timer_.reset();
    wearTimer_.reset();
    if (auto t = std::exchange(transport_, nullptr)) {
        t->onData = nullptr;
        t->onClose = nullptr;
        t->close();
    }
    failAllPending();
}

std::optional<QString> FreeBudsClient::selectedAddress() const {
    const QVariant v = settings_->value(selectedDeviceKey);
    if (!v.isValid()) {
        return std::nullopt;
    }
    return v.toString();
}

void FreeBudsClient::setSelectedAddress(const std::optional<QString>& address) {
    if (address) {
        settings_->setValue(selectedDeviceKey, *address);
    } else {
        settings_->remove(selectedDeviceKey);
    }
}

void FreeBudsClient::setStatus(Status status) {
    const Status old = status_;
    publish(status_, status);
    if (old == status) {
        return;
    }
    noteConnectionTimes(old, status);
    qCInfo(lcClient, "status -> %s", qPrintable(name(status)));
    DiagnosticLog::write(QStringLiteral("status"),
                         [&] { return name(old) + QStringLiteral(" -> ") + name(status); });
}

void FreeBudsClient::noteConnectionTimes(Status from, Status to) {
    if (to == Status::connected) {
        const auto t = stampNow();
        publish(lastConnectedAt_, std::optional(t));
        settings_->setValue(lastConnectedKey, toDateTime(t));
    } else if (from == Status::connected &&
               (to == Status::noDevice || to == Status::disconnected)) {
        const auto t = stampNow();
        publish(lastDisconnectedAt_, std::optional(t));
        settings_->setValue(lastDisconnectedKey, toDateTime(t));
    }
}

void FreeBudsClient::logPacket(const char* direction, const HuaweiPacket& packet) {
    if (!lcClient().isDebugEnabled()) {
        return;
    }
    qCDebug(lcClient, "%s command %04x", direction, unsigned{packet.command});
}

} // namespace tavelin
