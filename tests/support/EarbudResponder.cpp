#include "support/EarbudResponder.h"

#include "Link/EqualizerPreset.h"
#include "Link/FeatureCode.h"
#include "Link/PinchKind.h"

#include <algorithm>
#include <array>

namespace tavelin::test::EarbudResponder {

namespace {

constexpr int adaptivePresetID = 17;
constexpr std::size_t profileRecordLength = 36;
constexpr std::size_t profileNameLength = 24;
constexpr std::uint8_t inCallSlotByte = 1;

std::uint8_t flag(bool on) {
    return on ? 1 : 0;
}

std::uint8_t wire(std::int8_t code) {
    return static_cast<std::uint8_t>(code);
}

template <typename E> std::uint8_t wire(E value) {
    return static_cast<std::uint8_t>(code(value));
}

Bytes utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return Bytes(bytes.begin(), bytes.end());
}

/// A read carries items without values; a write carries at least one value.
bool carriesValues(const HuaweiPacket& packet) {
    return std::any_of(packet.parameters.begin(), packet.parameters.end(),
                       [](const Parameter& p) { return !p.value.empty(); });
}

/// Adds item `type` = [code] when the code is known.
void addCode(std::vector<Parameter>& items, std::uint8_t type, std::optional<std::int8_t> code) {
    if (code) {
        items.push_back({type, {wire(*code)}});
    }
}

HuaweiPacket acknowledgement(std::uint16_t command, Ack ack) {
    if (ack == Ack::status) {
        return HuaweiPacket(command, {{1, {0}}});
    }
    return HuaweiPacket(command, {});
}

// Answers to reads.

HuaweiPacket noiseControl(const EarbudState& state) {
    std::vector<Parameter> items;
    if (const auto mode = state.anc.mode) {
        std::uint8_t level = 0;
        if (*mode == ANCMode::cancellation && state.anc.cancellationLevel) {
            level = wire(*state.anc.cancellationLevel);
        } else if (*mode == ANCMode::awareness && state.anc.awarenessLevel) {
            level = wire(*state.anc.awarenessLevel);
        }
        // The answer puts the level first, the reverse of the write.
        items.push_back({1, {level, wire(*mode)}});
    }
    if (const auto intensity = state.anc.adaptiveIntensity) {
        items.push_back({2, {static_cast<std::uint8_t>(*intensity)}});
    }
    return HuaweiPacket(CommandID::noiseControl, std::move(items));
}

HuaweiPacket deviceInfo(const EarbudState& state) {
    const std::array<std::pair<std::uint8_t, const std::optional<QString>*>, 5> texts{{
        {15, &state.info.model},
        {10, &state.info.submodel},
        {7, &state.info.firmware},
        {3, &state.info.hardware},
        {9, &state.info.serial},
    }};
    std::vector<Parameter> items;
    for (const auto& [type, text] : texts) {
        if (*text) {
            items.push_back({type, utf8(**text)});
        }
    }
    return HuaweiPacket(CommandID::deviceInfo, std::move(items));
}

Bytes profileRecords(const std::vector<CustomEqualizer>& profiles) {
    Bytes out;
    for (const CustomEqualizer& profile : profiles) {
        Bytes record(profileRecordLength, 0);
        record[0] = static_cast<std::uint8_t>(profile.id);
        record[1] = static_cast<std::uint8_t>(CustomEqualizer::bandCount);
        for (std::size_t band = 0; band < CustomEqualizer::bandCount && band < profile.gains.size();
             ++band) {
            record[2 + band] = static_cast<std::uint8_t>(
                static_cast<std::int8_t>(std::clamp(profile.gains[band], -128, 127)));
        }
        const Bytes name = utf8(CustomEqualizer::truncatedName(profile.name, profileNameLength));
        std::copy(name.begin(), name.end(), record.begin() + 12);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

HuaweiPacket equalizer(const EarbudState& state) {
    std::vector<Parameter> items;
    if (state.equalizer) {
        items.push_back({2, {static_cast<std::uint8_t>(*state.equalizer)}});
    }
    Bytes offered;
    for (const int preset : state.offeredPresets) {
        offered.push_back(static_cast<std::uint8_t>(preset));
    }
    items.push_back({3, offered});
    items.push_back({8, profileRecords(state.customEqualizers)});
    return HuaweiPacket(CommandID::equalizer, std::move(items));
}

std::optional<bool> toggle(const ToggleState& toggles, std::uint8_t feature) {
    switch (feature) {
    case FeatureCode::adaptiveVolume:
        return toggles.adaptiveVolume;
    case FeatureCode::singleEarbudANC:
        return toggles.singleEarbudANC;
    case FeatureCode::headControl:
        return toggles.headControl;
    case FeatureCode::conversationAwareness:
        return toggles.conversationAwareness;
    default:
        return std::nullopt;
    }
}

std::optional<bool>* toggleField(ToggleState& toggles, std::uint8_t feature) {
    switch (feature) {
    case FeatureCode::adaptiveVolume:
        return &toggles.adaptiveVolume;
    case FeatureCode::singleEarbudANC:
        return &toggles.singleEarbudANC;
    case FeatureCode::headControl:
        return &toggles.headControl;
    case FeatureCode::conversationAwareness:
        return &toggles.conversationAwareness;
    default:
        return nullptr;
    }
}

HuaweiPacket feature(const EarbudState& state, std::uint8_t code) {
    std::vector<Parameter> items{{1, {code}}};
    if (code == FeatureCode::caseOptions) {
        if (!state.caseOptions.empty()) {
            items.push_back({2, state.caseOptions});
        }
    } else if (code == FeatureCode::spatialAudio) {
        if (state.spatialAudio) {
            items.push_back({2, {wire(*state.spatialAudio)}});
        }
    } else if (const auto on = toggle(state.toggles, code)) {
        items.push_back({2, {flag(*on)}});
    }
    return HuaweiPacket(CommandID::feature, std::move(items));
}

HuaweiPacket pinch(const EarbudState& state, const HuaweiPacket& request) {
    const auto kindByte = request.byte(1);
    const auto slotByte = request.byte(2);
    std::vector<Parameter> items;
    if (kindByte) {
        items.push_back({1, {*kindByte}});
    }
    if (slotByte) {
        items.push_back({2, {*slotByte}});
    }
    const auto kind = kindByte ? fromCode<PinchKind>(*kindByte) : std::nullopt;
    if (kind == PinchKind::hold) {
        addCode(items, 3, state.gestures.pinchHoldLeft);
        addCode(items, 4, state.gestures.pinchHoldRight);
    } else if (kind) {
        const PinchSlot slot{*kind, slotByte == inCallSlotByte};
        if (const auto found = state.gestures.pinch.find(slot);
            found != state.gestures.pinch.end()) {
            items.push_back({3, {wire(found->second)}});
        }
    }
    return HuaweiPacket(CommandID::pinch, std::move(items));
}

HuaweiPacket gesturePair(std::uint16_t command, std::optional<std::int8_t> first,
                         std::optional<std::int8_t> second) {
    std::vector<Parameter> items;
    addCode(items, 1, first);
    addCode(items, 2, second);
    return HuaweiPacket(command, std::move(items));
}

std::optional<HuaweiPacket> answer(const EarbudState& state, const HuaweiPacket& request) {
    const auto single = [&](std::uint8_t type, bool on) {
        return HuaweiPacket(request.command, {{type, {flag(on)}}});
    };
    const GestureSettings& g = state.gestures;
    switch (request.command) {
    case CommandID::battery:
        return battery(state);
    case CommandID::noiseControl:
        return noiseControl(state);
    case CommandID::deviceInfo:
        return deviceInfo(state);
    case CommandID::autoPause:
        return single(1, state.autoPause);
    case CommandID::wear:
        return wear(state);
    case CommandID::lowLatency:
        return single(2, state.lowLatency);
    case CommandID::soundPreference: {
        std::vector<Parameter> items;
        if (state.soundPreference) {
            items.push_back({2, {wire(*state.soundPreference)}});
        }
        return HuaweiPacket(request.command, std::move(items));
    }
    case CommandID::equalizer:
        return equalizer(state);
    case CommandID::multiConnect:
        return single(1, state.multiConnect);
    case CommandID::caseTone:
        return HuaweiPacket(request.command,
                            {{2, {flag(state.caseTone)}}, {3, {flag(state.caseToneChangeable)}}});
    case CommandID::feature:
        return feature(state, request.byte(1).value_or(0));
    case CommandID::pinch:
        return pinch(state, request);
    case CommandID::doubleTap: {
        std::vector<Parameter> items;
        addCode(items, 1, g.doubleTap);
        addCode(items, 2, g.doubleTap);
        addCode(items, 4, g.doubleTapInCall);
        return HuaweiPacket(request.command, std::move(items));
    }
    case CommandID::tripleTap:
        return gesturePair(request.command, g.tripleTapLeft, g.tripleTapRight);
    case CommandID::hold:
        return gesturePair(request.command, g.holdLeft, g.holdRight);
    case CommandID::ancCycle:
        return gesturePair(request.command, g.ancCycle, g.ancCycle);
    case CommandID::swipe:
        return gesturePair(request.command, g.swipe, g.swipe);
    default:
        return std::nullopt;
    }
}

// Writes.

void applyNoiseControl(EarbudState& state, const HuaweiPacket& packet) {
    const auto modeAndLevel = packet.value(1);
    if (!modeAndLevel || modeAndLevel->size() != 2) {
        return;
    }
    const auto mode = fromCode<ANCMode>((*modeAndLevel)[0]);
    if (!mode) {
        return;
    }
    state.anc.mode = mode;
    // 0xFF switches the mode and keeps its level.
    const std::uint8_t level = (*modeAndLevel)[1];
    if (*mode == ANCMode::cancellation) {
        if (const auto known = fromCode<CancellationLevel>(level)) {
            state.anc.cancellationLevel = known;
        }
    } else if (*mode == ANCMode::awareness) {
        if (const auto known = fromCode<AwarenessLevel>(level)) {
            state.anc.awarenessLevel = known;
        }
    }
    if (const auto intensity = packet.byte(4)) {
        state.anc.adaptiveIntensity = *intensity;
    }
}

void applyEqualizer(EarbudState& state, const HuaweiPacket& packet) {
    const auto id = packet.byte(1);
    if (!id) {
        return;
    }
    const auto action = packet.byte(5);
    if (!action) {
        // A selection: presets and stored profiles only.
        const bool stored =
            std::any_of(state.customEqualizers.begin(), state.customEqualizers.end(),
                        [&](const CustomEqualizer& p) { return p.id == *id; });
        if (fromCode<EqualizerPreset>(*id) || stored) {
            state.equalizer = *id;
        }
        return;
    }
    CustomEqualizer profile;
    profile.id = *id;
    for (const std::int8_t gain : packet.int8List(3).value_or(std::vector<std::int8_t>{})) {
        profile.gains.push_back(gain);
    }
    const Bytes name = packet.value(4).value_or(Bytes{});
    profile.name = QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                     static_cast<qsizetype>(name.size()));
    auto& list = state.customEqualizers;
    const auto existing = std::find_if(list.begin(), list.end(),
                                       [&](const CustomEqualizer& p) { return p.id == *id; });
    switch (*action) {
    case 0: // preview
        state.lastPreview = profile;
        break;
    case 1: // save, which also makes the profile active
        if (fromCode<EqualizerPreset>(*id)) {
            // A preset sent as a definition (classic) is not a user profile.
            state.equalizer = *id;
        } else if (existing != list.end()) {
            *existing = profile;
            state.equalizer = *id;
        } else if (list.size() < static_cast<std::size_t>(CustomEqualizer::maxProfiles)) {
            list.push_back(profile);
            state.equalizer = *id;
        }
        break;
    case 2: // delete
        if (existing != list.end()) {
            list.erase(existing);
            if (state.equalizer == *id) {
                state.equalizer = adaptivePresetID;
            }
        }
        break;
    default:
        break;
    }
}

void applyFeature(EarbudState& state, const HuaweiPacket& packet) {
    const auto code = packet.byte(1);
    const auto value = packet.value(2);
    if (!code || !value || value->empty()) {
        return;
    }
    if (*code == FeatureCode::caseOptions) {
        state.caseOptions = *value;
        return;
    }
    if (value->size() != 1) {
        return;
    }
    const std::uint8_t byte = value->front();
    if (*code == FeatureCode::spatialAudio) {
        if (const auto known = fromCode<SpatialAudio>(byte)) {
            state.spatialAudio = known;
        }
    } else if (auto* field = toggleField(state.toggles, *code)) {
        *field = byte == 1;
    }
}

void applyPinch(EarbudState& state, const HuaweiPacket& packet) {
    const auto kindByte = packet.byte(1);
    const auto kind = kindByte ? fromCode<PinchKind>(*kindByte) : std::nullopt;
    if (!kind) {
        return;
    }
    GestureSettings& g = state.gestures;
    if (*kind == PinchKind::hold) {
        if (const auto left = packet.int8(3)) {
            g.pinchHoldLeft = left;
        }
        if (const auto right = packet.int8(4)) {
            g.pinchHoldRight = right;
        }
        return;
    }
    const auto code = packet.int8(3) ? packet.int8(3) : packet.int8(4);
    if (code) {
        g.pinch[PinchSlot{*kind, packet.byte(2) == inCallSlotByte}] = *code;
    }
}

/// Sets `field` from item 1, else from item 2 (both earbuds carry the same code).
void applyEitherCode(std::optional<std::int8_t>& field, const HuaweiPacket& packet) {
    if (const auto code = packet.int8(1) ? packet.int8(1) : packet.int8(2)) {
        field = code;
    }
}

void applyCode(std::optional<std::int8_t>& field, const HuaweiPacket& packet, std::uint8_t type) {
    if (const auto code = packet.int8(type)) {
        field = code;
    }
}

void applyDeviceStep(EarbudState& state, const HuaweiPacket& packet) {
    for (const Parameter& step : packet.parameters) {
        if (step.value.size() != 6) {
            continue;
        }
        const QString id = hostID(step.value.toBytes());
        for (ConnectedDevice& device : state.devices) {
            const bool named = device.id == id;
            switch (step.type) {
            case 1:
            case 4:
            case 6:
                device.isConnected = device.isConnected || named;
                break;
            case 2:
            case 5:
            case 7:
                if (named) {
                    device.isConnected = false;
                    device.isPlaying = false;
                }
                break;
            case 8:
                device.audioPriority = named;
                break;
            case 9:
                device.audioPriority = device.audioPriority && !named;
                break;
            default:
                break;
            }
        }
    }
}

void applyVoicePriority(EarbudState& state, const HuaweiPacket& packet) {
    const auto address = packet.value(1);
    if (!address || address->size() != 6) {
        return;
    }
    const QString id = hostID(*address);
    for (ConnectedDevice& device : state.devices) {
        device.voicePriority = device.id == id;
    }
}

void applyFindSound(EarbudState& state, const HuaweiPacket& packet) {
    const auto value = packet.value(1);
    if (!value || value->size() != 2 || (*value)[0] > 1) {
        return;
    }
    const Side side = (*value)[0] == 0 ? Side::left : Side::right;
    if ((*value)[1] == 0) {
        state.sounding = side;
    } else if (state.sounding == side) {
        state.sounding.reset();
    }
}

/// Applies a write; false when the id is not one the earbuds take writes for.
bool applyWrite(EarbudState& state, const HuaweiPacket& packet) {
    GestureSettings& g = state.gestures;
    switch (packet.command) {
    case CommandID::setNoiseControl:
        applyNoiseControl(state, packet);
        return true;
    case CommandID::setAutoPause:
        if (const auto on = packet.byte(1)) {
            state.autoPause = *on == 1;
        }
        return true;
    case CommandID::lowLatency:
        if (const auto on = packet.byte(1)) {
            state.lowLatency = *on == 1;
        }
        return true;
    case CommandID::setSoundPreference:
        if (const auto raw = packet.byte(1)) {
            if (const auto known = fromCode<SoundPreference>(*raw)) {
                state.soundPreference = known;
            }
        }
        return true;
    case CommandID::setEqualizer:
        applyEqualizer(state, packet);
        return true;
    case CommandID::feature:
        applyFeature(state, packet);
        return true;
    case CommandID::caseTone:
        if (const auto on = packet.byte(1); on && state.caseToneChangeable) {
            state.caseTone = *on == 1;
        }
        return true;
    case CommandID::setMultiConnect:
        if (const auto on = packet.byte(1)) {
            state.multiConnect = *on == 1;
        }
        return true;
    case CommandID::setPinch:
        applyPinch(state, packet);
        return true;
    case CommandID::setDoubleTap:
        applyEitherCode(g.doubleTap, packet);
        applyCode(g.doubleTapInCall, packet, 4);
        return true;
    case CommandID::setTripleTap:
        applyCode(g.tripleTapLeft, packet, 1);
        applyCode(g.tripleTapRight, packet, 2);
        return true;
    case CommandID::setHold:
        applyCode(g.holdLeft, packet, 1);
        applyCode(g.holdRight, packet, 2);
        return true;
    case CommandID::setANCCycle:
        applyEitherCode(g.ancCycle, packet);
        return true;
    case CommandID::setSwipe:
        applyEitherCode(g.swipe, packet);
        return true;
    case CommandID::deviceStep:
        applyDeviceStep(state, packet);
        return true;
    case CommandID::setPriority:
        applyVoicePriority(state, packet);
        return true;
    case CommandID::findSound:
        applyFindSound(state, packet);
        return true;
    case CommandID::startFitTest:
        if (packet.rawBody == Bytes{0x01, 0x01}) {
            state.measuringFit = true;
        }
        return true;
    default:
        return false;
    }
}

/// The ids that are both read and written: a read carries no values (the feature read
/// names its feature in item 1 and leaves item 2 empty).
bool isWrite(const HuaweiPacket& packet) {
    switch (packet.command) {
    case CommandID::lowLatency:
    case CommandID::caseTone:
        return carriesValues(packet);
    case CommandID::feature: {
        const auto value = packet.value(2);
        return value && !value->empty();
    }
    default:
        return false;
    }
}

/// The status query of the fit test: item 1 asks for the results of a running measurement,
/// which come as reports after the (empty) answer; item 3 follows a result and ends it.
std::vector<HuaweiPacket> fitStatus(EarbudState& state, const HuaweiPacket& packet) {
    std::vector<HuaweiPacket> out{HuaweiPacket(CommandID::fitResultQuery, {})};
    if (packet.value(3)) {
        state.measuringFit = false;
    } else if (packet.value(1) && state.measuringFit) {
        for (const std::uint8_t code : state.fitResults) {
            out.emplace_back(CommandID::fitResult, std::vector<Parameter>{{1, {code}}});
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<HuaweiPacket>> respond(EarbudState& state, const HuaweiPacket& packet,
                                                 Ack ack) {
    if (packet.command == CommandID::devices) {
        return devices(state);
    }
    if (packet.command == CommandID::fitResultQuery) {
        return fitStatus(state, packet);
    }
    if (!isWrite(packet)) {
        if (auto reply = answer(state, packet)) {
            return std::vector<HuaweiPacket>{std::move(*reply)};
        }
    }
    if (applyWrite(state, packet)) {
        if (packet.command == CommandID::feature) {
            // A feature write is acknowledged like a read of that feature: it names the
            // feature and its value now.
            const Bytes item = packet.value(1).value_or(Bytes{});
            const std::uint8_t code = item.empty() ? 0 : item.front();
            return std::vector<HuaweiPacket>{feature(state, code)};
        }
        return std::vector<HuaweiPacket>{acknowledgement(packet.command, ack)};
    }
    return std::nullopt;
}

HuaweiPacket battery(const EarbudState& state, std::uint16_t command) {
    const BatteryState& b = state.battery;
    std::vector<Parameter> items;
    if (b.global) {
        items.push_back({1, {static_cast<std::uint8_t>(*b.global)}});
    }
    if (b.left && b.right && b.caseLevel) {
        items.push_back({2,
                         {static_cast<std::uint8_t>(*b.left), static_cast<std::uint8_t>(*b.right),
                          static_cast<std::uint8_t>(*b.caseLevel)}});
    }
    items.push_back({3, {flag(b.chargingLeft), flag(b.chargingRight), flag(b.chargingCase)}});
    return HuaweiPacket(command, std::move(items));
}

HuaweiPacket wear(const EarbudState& state) {
    const WearState& w = state.wear;
    return HuaweiPacket(CommandID::wear, {{1, {flag(w.leftInEar)}},
                                          {2, {flag(w.rightInEar)}},
                                          {3, {flag(w.leftInCase)}},
                                          {4, {flag(w.rightInCase)}}});
}

HuaweiPacket deviceEvent(const EarbudState& state, const QString& id) {
    std::vector<Parameter> items;
    const auto host = std::find_if(state.devices.begin(), state.devices.end(),
                                   [&](const ConnectedDevice& d) { return d.id == id; });
    if (host != state.devices.end()) {
        Bytes withState = host->address();
        withState.push_back(hostStateByte(*host));
        items.push_back({5, withState});
    }
    const auto voice = std::find_if(state.devices.begin(), state.devices.end(),
                                    [](const ConnectedDevice& d) { return d.voicePriority; });
    items.push_back({7, voice != state.devices.end() ? voice->address() : Bytes(6, 0)});
    if (host != state.devices.end()) {
        Bytes withFlag = host->address();
        withFlag.push_back(flag(host->audioPriority));
        items.push_back({9, withFlag});
    }
    return HuaweiPacket(CommandID::deviceEvent, std::move(items));
}

std::vector<HuaweiPacket> devices(const EarbudState& state) {
    std::vector<HuaweiPacket> out;
    for (const ConnectedDevice& device : state.devices) {
        std::uint8_t type = 2;
        if (device.kind == DeviceKind::computer) {
            type = 4;
        } else if (device.kind == DeviceKind::phone) {
            type = 1;
        }
        out.emplace_back(CommandID::devices, std::vector<Parameter>{
                                                 {4, device.address()},
                                                 {9, utf8(device.name)},
                                                 {5, {hostStateByte(device)}},
                                                 {6, {type}},
                                                 {7, {flag(device.voicePriority)}},
                                                 {13, {flag(device.audioPriority)}},
                                             });
    }
    if (out.empty()) {
        out.emplace_back(CommandID::devices, std::vector<Parameter>{});
    }
    return out;
}

std::uint8_t hostStateByte(const ConnectedDevice& device) {
    if (!device.isConnected) {
        return 0x00;
    }
    return device.isPlaying ? 0x09 : 0x01;
}

QString hostID(const Bytes& address) {
    QString id;
    for (const std::uint8_t byte : address) {
        id += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    }
    return id;
}

} // namespace tavelin::test::EarbudResponder
