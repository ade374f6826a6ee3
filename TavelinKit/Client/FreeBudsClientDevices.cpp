#include "Client/FreeBudsClient.h"

#include "Link/CommandID.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace tavelin {

std::optional<QString> FreeBudsClient::thisComputerID() const {
    if (thisComputerID_) {
        return thisComputerID_;
    }
    // The adapter's address text "AA:BB:CC:DD:EE:FF" (or with "-"); the earbuds send the
    // bytes in the reverse order.
    std::optional<QString> id;
    if (bluetooth_.hostAddress) {
        if (const std::optional<QString> text = bluetooth_.hostAddress()) {
            Bytes bytes;
            for (const QString& piece :
                 text->split(QRegularExpression(QStringLiteral("[-:]")), Qt::SkipEmptyParts)) {
                bool ok = false;
                const uint value = piece.toUInt(&ok, 16);
                if (ok && value <= 0xFF) {
                    bytes.push_back(static_cast<std::uint8_t>(value));
                }
            }
            if (bytes.size() == 6) {
                std::reverse(bytes.begin(), bytes.end());
                id = addressID(bytes);
            }
        }
    }
    // Kept once known; while the adapter cannot be read (BlueZ not up yet, no adapter) the
    // next use asks again instead of treating this computer as absent for good.
    if (id) {
        thisComputerID_ = id;
    }
    return id;
}

std::optional<QString> FreeBudsClient::computerID() const {
    if (computerIDOverride) {
        return computerIDOverride;
    }
    return thisComputerID();
}

QString FreeBudsClient::alias(const QString& id) {
    if (const auto mine = computerID(); mine && *mine == id) {
        return QStringLiteral("computer");
    }
    if (const auto it = deviceAliases_.find(id); it != deviceAliases_.end()) {
        return it->second;
    }
    QString base = QStringLiteral("device");
    const auto entry = std::find_if(devices_.begin(), devices_.end(),
                                    [&](const ConnectedDevice& d) { return d.id == id; });
    if (entry != devices_.end()) {
        if (entry->kind == DeviceKind::computer) {
            base = QStringLiteral("computer");
        } else if (entry->kind == DeviceKind::phone) {
            base = QStringLiteral("phone");
        }
    }
    const QString alias = base + QLatin1Char('-') + QString::number(deviceAliases_.size() + 1);
    deviceAliases_.emplace(id, alias);
    return alias;
}

void FreeBudsClient::refreshDevices() {
    runRefreshDevices();
}

QCoro::Task<> FreeBudsClient::runRefreshDevices() {
    // Built before the co_await: gcc 12 miscompiles initializer lists inside one.
    HuaweiPacket read = HuaweiPacket::read(CommandID::devices, std::vector<std::uint8_t>{1});
    co_await request(std::move(read), requestTimeout);
}

namespace {

HuaweiPacket deviceStep(std::uint8_t step, const ConnectedDevice& device) {
    return HuaweiPacket::write(CommandID::deviceStep, {{step, device.address()}});
}

/// Voice priority for this host, or for none (six zero bytes).
HuaweiPacket voicePriority(const ConnectedDevice* device) {
    return HuaweiPacket::write(CommandID::setPriority,
                               {{1, device != nullptr ? device->address() : Bytes(6, 0)}});
}

constexpr std::uint8_t giveAudioPriority = 8;
constexpr std::uint8_t takeAudioPriority = 9;

} // namespace

void FreeBudsClient::connect(const ConnectedDevice& device) {
    runDeviceSteps({4, 6, 1}, device);
}

void FreeBudsClient::disconnect(const ConnectedDevice& device) {
    runDeviceSteps({5, 7, 2}, device);
}

QCoro::Task<> FreeBudsClient::runDeviceSteps(std::vector<std::uint8_t> steps,
                                             ConnectedDevice device) {
    const auto g = guard();
    // The list is not changed ahead: the read at the end shows what the earbuds did.
    for (const std::uint8_t step : steps) {
        (void)sendDirect(deviceStep(step, device));
        co_await clock_.sleep(deviceStepSpacing);
        if (gone(g)) {
            co_return;
        }
    }
    co_await clock_.sleep(deviceStepsSettle);
    if (gone(g)) {
        co_return;
    }
    refreshDevices();
}

void FreeBudsClient::setAudioPriority(const ConnectedDevice& listed, bool enabled) {
    // A copy: the caller may pass an entry of the list that is replaced below.
    const ConnectedDevice device = listed;
    std::vector<ConnectedDevice> list = devices_;
    for (ConnectedDevice& entry : list) {
        if (enabled) {
            entry.audioPriority = entry.id == device.id;
            entry.voicePriority = false;
        } else {
            entry.audioPriority = false;
        }
    }
    publish(devices_, std::move(list));
    sendPriorityPackets({deviceStep(enabled ? giveAudioPriority : takeAudioPriority, device),
                         voicePriority(nullptr)});
}

void FreeBudsClient::setVoicePriority(const ConnectedDevice& listed, bool enabled) {
    // A copy: the caller may pass an entry of the list that is replaced below.
    const ConnectedDevice device = listed;
    std::vector<ConnectedDevice> list = devices_;
    for (ConnectedDevice& entry : list) {
        entry.voicePriority = enabled && entry.id == device.id;
    }
    publish(devices_, std::move(list));
    sendPriorityPackets({voicePriority(enabled ? &device : nullptr)});
}

QCoro::Task<> FreeBudsClient::sendPriorityPackets(std::vector<HuaweiPacket> packets) {
    const auto g = guard();
    for (const HuaweiPacket& packet : packets) {
        (void)sendDirect(packet); // not confirmed: the list read afterwards tells
    }
    co_await clock_.sleep(prioritySettle);
    if (gone(g)) {
        co_return;
    }
    refreshDevices();
}

void FreeBudsClient::setMultiConnect(bool on) {
    const std::optional<bool> old = multiConnect_;
    publish(multiConnect_, std::optional(on));
    const auto g = guard();
    HuaweiPacket write =
        HuaweiPacket::write(CommandID::setMultiConnect, {{1, {static_cast<std::uint8_t>(on)}}});
    change(std::move(write), true, HuaweiPacket::read(CommandID::multiConnect, {1}),
           [this, g, old] {
               if (!gone(g)) {
                   publish(multiConnect_, old);
               }
           });
}

QCoro::Task<> FreeBudsClient::deviceRefreshAfterDelay(std::uint64_t generation) {
    const auto g = guard();
    co_await clock_.sleep(deviceRefreshDelay);
    if (gone(g) || !deviceRefreshTask_.isCurrent(generation)) {
        co_return;
    }
    deviceRefreshTask_.finished(generation);
    refreshDevices();
}

} // namespace tavelin
