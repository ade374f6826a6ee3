#include "Client/FreeBudsClient.h"

#include "Link/ANCMode.h"
#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Link/CommandID.h"
#include "Link/DeviceKind.h"
#include "Link/FeatureCode.h"
#include "Link/PinchKind.h"
#include "Link/WireEnum.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"
#include "Support/StrictUtf8.h"

#include <QChar>
#include <QStringList>

#include <algorithm>

namespace tavelin {

namespace {

/// A flag byte: only 1 is true.
bool isOn(std::uint8_t byte) {
    return byte == 1;
}

std::optional<bool> flag(std::optional<std::uint8_t> byte) {
    if (!byte) {
        return std::nullopt;
    }
    return isOn(*byte);
}

/// Bit 3 of a host's state byte: audio from that host is flowing.
bool isStreaming(std::uint8_t state) {
    return (state & 0x08) != 0;
}

/// What a state byte says about this computer's audio: nothing while it is not connected.
std::optional<bool> streamingState(std::uint8_t state) {
    if (state == 0) {
        return std::nullopt;
    }
    return isStreaming(state);
}

/// Names of hosts and profiles: invalid sequences become U+FFFD, nothing is trimmed.
QString lenientText(ByteView bytes) {
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

bool isControlOrFormat(char32_t c) {
    const auto category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

/// Identification texts: valid UTF-8 only, with control and format characters (the zero bytes
/// that pad them, among others) removed from both ends. Nothing for an empty or invalid value.
std::optional<QString> strictText(const Bytes& bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    const std::optional<QString> text = strictUtf8(QByteArrayView(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (!text) {
        return std::nullopt;
    }
    const QString& decoded = *text;
    // Walk whole code points from each end, so a surrogate pair is judged (and kept) whole.
    qsizetype begin = 0;
    qsizetype end = decoded.size();
    while (begin < end) {
        const bool pair = begin + 1 < end && decoded[begin].isHighSurrogate() &&
                          decoded[begin + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(decoded[begin], decoded[begin + 1])
                                : decoded[begin].unicode();
        if (!isControlOrFormat(c)) {
            break;
        }
        begin += pair ? 2 : 1;
    }
    while (end > begin) {
        const bool pair = end - 2 >= begin && decoded[end - 1].isLowSurrogate() &&
                          decoded[end - 2].isHighSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(decoded[end - 2], decoded[end - 1])
                                : decoded[end - 1].unicode();
        if (!isControlOrFormat(c)) {
            break;
        }
        end -= pair ? 2 : 1;
    }
    return decoded.mid(begin, end - begin);
}

std::vector<ConnectedDevice>::iterator findDevice(std::vector<ConnectedDevice>& list,
                                                  const QString& id) {
    return std::find_if(list.begin(), list.end(),
                        [&](const ConnectedDevice& d) { return d.id == id; });
}

constexpr std::size_t addressLength = 6;
constexpr std::size_t profileRecordLength = 36;
constexpr std::size_t profileGainsOffset = 2;
constexpr std::size_t profileNameOffset = 12;
constexpr std::uint8_t volumeLimit = 128;

} // namespace

void FreeBudsClient::apply(const HuaweiPacket& packet) {
    // One gesture code into one field of the gesture record; absent codes change nothing.
    const auto setGesture = [this](std::optional<std::int8_t> GestureSettings::*field,
                                   std::optional<std::int8_t> value) {
        if (!value) {
            return;
        }
        GestureSettings next = gestures_;
        next.*field = value;
        publish(gestures_, std::move(next));
    };
    const auto setFlag = [this](std::optional<bool>& field, std::optional<std::uint8_t> byte) {
        if (byte) {
            publish(field, flag(byte));
        }
    };

    switch (packet.command) {
    case CommandID::deviceInfo:
        applyInfo(packet);
        break;
    case CommandID::battery:
    case CommandID::batteryReport:
        applyBattery(packet);
        break;
    case CommandID::doubleTap:
        setGesture(&GestureSettings::doubleTap, packet.int8(1));
        setGesture(&GestureSettings::doubleTapInCall, packet.int8(4));
        break;
    case CommandID::tripleTap:
        setGesture(&GestureSettings::tripleTapLeft, packet.int8(1));
        setGesture(&GestureSettings::tripleTapRight, packet.int8(2));
        break;
    case CommandID::inEarReport: {
        const auto byte = packet.byte(8) ? packet.byte(8) : packet.byte(9);
        setFlag(inEar_, byte);
        break;
    }
    case CommandID::autoPause:
        setFlag(autoPause_, packet.byte(1));
        break;
    case CommandID::hold:
        setGesture(&GestureSettings::holdLeft, packet.int8(1));
        setGesture(&GestureSettings::holdRight, packet.int8(2));
        break;
    case CommandID::ancCycle:
        setGesture(&GestureSettings::ancCycle, packet.int8(1) ? packet.int8(1) : packet.int8(2));
        break;
    case CommandID::swipe:
        setGesture(&GestureSettings::swipe, packet.int8(1));
        break;
    case CommandID::wear:
        applyWear(packet);
        break;
    case CommandID::fitResult:
        applyFitResult(packet);
        break;
    case CommandID::noiseControl:
        applyANC(packet);
        break;
    case CommandID::multiConnect:
        setFlag(multiConnect_, packet.byte(1));
        break;
    case CommandID::devices:
        applyDevice(packet);
        break;
    case CommandID::deviceEvent:
        applyDeviceEvent(packet);
        break;
    case CommandID::equalizer: {
        if (const auto id = packet.byte(2)) {
            publish(equalizer_, std::optional<int>(*id));
        }
        if (const auto offered = packet.value(3); offered && !offered->empty()) {
            publish(offeredPresets_, std::optional<std::vector<int>>(
                                         std::in_place, offered->begin(), offered->end()));
        }
        if (const auto profiles = packet.value(8)) {
            publish(customEqualizers_, parseCustomEqualizers(*profiles));
            if (!customEqualizersRead_) {
                publish(customEqualizersRead_, true);
            }
        }
        break;
    }
    case CommandID::volumeReport:
        applyVolume(packet);
        break;
    case CommandID::lowLatency:
        setFlag(lowLatency_, packet.byte(2));
        break;
    case CommandID::pinch:
        applyPinch(packet);
        break;
    case CommandID::soundPreference:
        if (const auto byte = packet.byte(2)) {
            publish(soundPreference_, fromCode<SoundPreference>(*byte));
        }
        break;
    case CommandID::caseTone:
        setFlag(caseTone_, packet.byte(2));
        if (const auto byte = packet.byte(3)) {
            publish(caseToneChangeable_, isOn(*byte));
        }
        break;
    case CommandID::feature:
        applyFeature(packet);
        break;
    default:
        break; // not a command this program acts on
    }
}

void FreeBudsClient::applyBattery(const HuaweiPacket& packet) {
    BatteryState next = battery_;
    if (const auto global = packet.byte(1)) {
        next.global = *global;
    }
    if (const auto levels = packet.value(2); levels && levels->size() == 3) {
        next.left = (*levels)[0];
        next.right = (*levels)[1];
        next.caseLevel = (*levels)[2];
    }
    if (const auto charging = packet.value(3)) {
        if (charging->size() == 3) {
            next.chargingLeft = isOn((*charging)[0]);
            next.chargingRight = isOn((*charging)[1]);
            next.chargingCase = isOn((*charging)[2]);
        } else {
            // Other lengths carry no case flag: any 1 means the earbuds charge.
            const bool any = std::any_of(charging->begin(), charging->end(), isOn);
            next.chargingLeft = any;
            next.chargingRight = any;
        }
    }
    publish(battery_, std::move(next));
    batteryHistory_->record(battery_);
}

void FreeBudsClient::applyANC(const HuaweiPacket& packet) {
    // The answer carries [level, mode], the reverse of the write.
    const auto value = packet.value(1);
    if (!value || value->size() != 2) {
        return;
    }
    const std::uint8_t level = (*value)[0];
    const auto mode = fromCode<ANCMode>((*value)[1]);
    if (!mode) {
        return;
    }
    ANCState next = anc_;
    next.mode = mode;
    switch (*mode) {
    case ANCMode::cancellation:
        next.cancellationLevel = fromCode<CancellationLevel>(level);
        break;
    case ANCMode::awareness:
        next.awarenessLevel = fromCode<AwarenessLevel>(level);
        break;
    case ANCMode::off:
        break;
    }
    if (const auto intensity = packet.byte(2)) {
        next.adaptiveIntensity = *intensity;
    }
    publish(anc_, std::move(next));
}

void FreeBudsClient::applyInfo(const HuaweiPacket& packet) {
    DeviceInfo next = info_;
    const auto take = [&packet](std::uint8_t tag, std::optional<QString>& field) {
        if (const auto value = packet.value(tag)) {
            if (auto text = strictText(*value)) {
                field = std::move(text);
            }
        }
    };
    take(15, next.model);
    take(10, next.submodel);
    take(7, next.firmware);
    take(3, next.hardware);
    take(9, next.serial);

    if (next.model != info_.model || next.firmware != info_.firmware) {
        DiagnosticLog::write(QStringLiteral("earbuds"), [&] {
            const QString unknown = QStringLiteral("?");
            return QStringLiteral("model ") + LogFormat::outside(next.model.value_or(unknown)) +
                   QStringLiteral(", firmware ") +
                   LogFormat::outside(next.firmware.value_or(unknown));
        });
    }
    publish(info_, std::move(next));
}

void FreeBudsClient::applyPinch(const HuaweiPacket& packet) {
    const auto kindByte = packet.byte(1);
    if (!kindByte) {
        return;
    }
    const auto kind = fromCode<PinchKind>(*kindByte);
    const auto context = packet.byte(2);
    if (!kind || !context) {
        return;
    }
    if (*kind == PinchKind::hold) {
        // Each earbud has its own hold action; the context does not apply.
        if (const auto left = packet.int8(3)) {
            GestureSettings next = gestures_;
            next.pinchHoldLeft = left;
            publish(gestures_, std::move(next));
        }
        if (const auto right = packet.int8(4)) {
            GestureSettings next = gestures_;
            next.pinchHoldRight = right;
            publish(gestures_, std::move(next));
        }
        return;
    }
    if (const auto action = packet.int8(3)) {
        GestureSettings next = gestures_;
        next.pinch[PinchSlot{*kind, *context == 1}] = *action;
        publish(gestures_, std::move(next));
    }
}

void FreeBudsClient::applyDevice(const HuaweiPacket& packet) {
    const auto address = packet.value(4);
    if (!address || address->size() != addressLength) {
        return;
    }
    const QString id = addressID(*address);

    ConnectedDevice record;
    if (const auto it = findDevice(devices_, id); it != devices_.end()) {
        record = *it;
    } else {
        record.id = id;
        const auto mac = computerID();
        record.isThisComputer = mac && *mac == id;
    }

    if (const auto name = packet.value(9); name && !name->empty()) {
        record.name = lenientText(*name);
    }
    const auto state = packet.byte(5);
    if (state) {
        record.isConnected = *state != 0;
        record.isPlaying = isStreaming(*state);
    }
    if (const auto type = packet.byte(6)) {
        record.kind = deviceKind(*type);
    }
    if (const auto voice = packet.byte(7)) {
        record.voicePriority = isOn(*voice);
    }
    if (const auto audio = packet.byte(13)) {
        record.audioPriority = isOn(*audio);
    }

    if (state && record.isThisComputer) {
        computerIsStreaming_ = streamingState(*state);
        DiagnosticLog::write(QStringLiteral("stream"), [&] {
            return QStringLiteral("device list: this computer state ") +
                   LogFormat::hexByte(*state) + QStringLiteral(" -> ") +
                   LogFormat::optionalBoolean(computerIsStreaming_);
        });
    }

    std::vector<ConnectedDevice> list = devices_;
    if (const auto it = findDevice(list, id); it != list.end()) {
        *it = std::move(record);
    } else {
        list.push_back(std::move(record));
    }
    publish(devices_, std::move(list));
}

void FreeBudsClient::applyDeviceEvent(const HuaweiPacket& packet) {
    logDeviceEvent(packet);

    if (const auto value = packet.value(5); value && value->size() == addressLength + 1) {
        const ByteView bytes(*value);
        const QString id = addressID(bytes.first(addressLength));
        const std::uint8_t state = bytes[addressLength];
        if (const auto mac = computerID(); mac && *mac == id) {
            computerIsStreaming_ = streamingState(state);
            DiagnosticLog::write(QStringLiteral("stream"), [&] {
                const bool flowing = computerIsStreaming_.value_or(false);
                return QStringLiteral("earbuds say audio from this computer is ") +
                       (flowing ? QStringLiteral("flowing") : QStringLiteral("not flowing")) +
                       QStringLiteral(" (state ") + LogFormat::hexByte(state) + QLatin1Char(')');
            });
        }
        std::vector<ConnectedDevice> list = devices_;
        if (const auto it = findDevice(list, id); it != list.end()) {
            it->isConnected = state != 0;
            it->isPlaying = isStreaming(state);
        }
        publish(devices_, std::move(list));
    }

    if (const auto value = packet.value(7); value && value->size() == addressLength) {
        const QString id = addressID(*value);
        std::vector<ConnectedDevice> list = devices_;
        for (ConnectedDevice& device : list) {
            device.voicePriority = device.id == id;
        }
        publish(devices_, std::move(list));
    }

    if (const auto value = packet.value(9); value && value->size() == addressLength + 1) {
        const ByteView bytes(*value);
        const QString id = addressID(bytes.first(addressLength));
        std::vector<ConnectedDevice> list = devices_;
        if (const auto it = findDevice(list, id); it != list.end()) {
            it->audioPriority = isOn(bytes[addressLength]);
        }
        publish(devices_, std::move(list));
    }

    scheduleDeviceRefresh();
}

void FreeBudsClient::logDeviceEvent(const HuaweiPacket& packet) {
    DiagnosticLog::write(QStringLiteral("2b36"), [&] {
        // Every parameter counts here, also a repeated type, so the line shows the whole event.
        QStringList parts;
        for (const Parameter& p : packet.parameters) {
            const ByteView bytes(p.value);
            if (p.type == 5 && bytes.size() == addressLength + 1) {
                const std::uint8_t state = bytes[addressLength];
                parts << QStringLiteral("p5 ") + alias(addressID(bytes.first(addressLength))) +
                             QStringLiteral(" state ") + LogFormat::hexByte(state) +
                             QStringLiteral(" connected ") + LogFormat::boolean(state != 0) +
                             QStringLiteral(" streaming ") + LogFormat::boolean(isStreaming(state));
            } else if (p.type == 7 && bytes.size() == addressLength) {
                parts << QStringLiteral("p7 voice priority ") + alias(addressID(bytes));
            } else if (p.type == 9 && bytes.size() == addressLength + 1) {
                parts << QStringLiteral("p9 audio priority ") +
                             alias(addressID(bytes.first(addressLength))) +
                             QStringLiteral(" flag ") + LogFormat::hexByte(bytes[addressLength]);
            } else {
                parts << QStringLiteral("p") + QString::number(p.type) +
                             QStringLiteral(" length ") + QString::number(bytes.size());
            }
        }
        if (parts.isEmpty()) {
            return QStringLiteral("(no parameters)");
        }
        return parts.join(QStringLiteral(" | "));
    });
}

void FreeBudsClient::applyVolume(const HuaweiPacket& packet) {
    const auto volume = packet.byte(3);
    if (!volume || *volume >= volumeLimit) {
        return;
    }
    publish(earbudVolume_, std::optional<int>(*volume));
    DiagnosticLog::write(QStringLiteral("volume"), [&] {
        return QStringLiteral("earbuds volume ") + QString::number(*volume);
    });
}

void FreeBudsClient::applyFeature(const HuaweiPacket& packet) {
    const auto code = packet.byte(1);
    const auto block = packet.value(2);
    if (code == FeatureCode::caseOptions && block && block->size() >= 2) {
        // Kept whole: the case-opening-tone write sends it back with one byte changed.
        caseOptionsBlock_ = *block;
        publish(caseOpeningTone_, std::optional<bool>(isOn((*block)[1])));
        return;
    }
    const auto value = packet.byte(2);
    if (!code || !value) {
        return;
    }
    const auto setToggle = [this, on = isOn(*value)](std::optional<bool> ToggleState::*field) {
        ToggleState next = toggles_;
        next.*field = on;
        publish(toggles_, std::move(next));
    };
    switch (*code) {
    case FeatureCode::adaptiveVolume:
        setToggle(&ToggleState::adaptiveVolume);
        break;
    case FeatureCode::singleEarbudANC:
        setToggle(&ToggleState::singleEarbudANC);
        break;
    case FeatureCode::headControl:
        setToggle(&ToggleState::headControl);
        break;
    case FeatureCode::conversationAwareness:
        setToggle(&ToggleState::conversationAwareness);
        break;
    case FeatureCode::spatialAudio:
        publish(spatialAudio_, fromCode<SpatialAudio>(*value));
        break;
    default:
        break;
    }
}

void FreeBudsClient::scheduleDeviceRefresh() {
    // A new generation cancels the refresh of the previous event: a burst causes one read.
    const std::uint64_t generation = deviceRefreshTask_.start();
    deviceRefreshAfterDelay(generation);
}

QString FreeBudsClient::addressID(ByteView bytes) {
    QString id;
    id.reserve(static_cast<qsizetype>(bytes.size() * 2));
    for (const std::uint8_t b : bytes) {
        id += LogFormat::hexByte(b);
    }
    return id;
}

HuaweiPacket FreeBudsClient::pinchRead(const PinchSlot& slot) {
    std::uint8_t context = 2;
    if (slot.kind == PinchKind::hold) {
        context = 0;
    } else if (slot.inCall) {
        context = 1;
    }
    return HuaweiPacket::write(CommandID::pinch, {{1, {code(slot.kind)}}, {2, {context}}});
}

std::vector<CustomEqualizer> FreeBudsClient::parseCustomEqualizers(ByteView bytes) {
    std::vector<CustomEqualizer> profiles;
    for (std::size_t offset = 0; bytes.size() - offset >= profileRecordLength;
         offset += profileRecordLength) {
        const ByteView record = bytes.subspan(offset, profileRecordLength);
        CustomEqualizer profile;
        profile.id = record[0];
        profile.gains.clear();
        for (const std::uint8_t gain :
             record.subspan(profileGainsOffset, CustomEqualizer::bandCount)) {
            profile.gains.push_back(static_cast<std::int8_t>(gain));
        }
        const ByteView nameRegion = record.subspan(profileNameOffset);
        const auto zero = std::find(nameRegion.begin(), nameRegion.end(), std::uint8_t{0});
        profile.name =
            lenientText(nameRegion.first(static_cast<std::size_t>(zero - nameRegion.begin())));
        profiles.push_back(std::move(profile));
    }
    return profiles;
}

const std::vector<PinchSlot>& FreeBudsClient::pinchSlots() {
    static const std::vector<PinchSlot> order{
        {PinchKind::once, false}, {PinchKind::twice, false}, {PinchKind::thrice, false},
        {PinchKind::once, true},  {PinchKind::twice, true},
    };
    return order;
}

const std::vector<HuaweiPacket>& FreeBudsClient::panelReads() {
    static const std::vector<HuaweiPacket> reads{
        HuaweiPacket::read(CommandID::battery, {1, 2, 3}),
        HuaweiPacket::read(CommandID::noiseControl, {1, 2}),
        HuaweiPacket::read(CommandID::devices, {1}),
    };
    return reads;
}

} // namespace tavelin
