#include "Link/Requests.h"

#include "Link/ANCMode.h"
#include "Link/CommandID.h"
#include "Link/FeatureCode.h"

#include <algorithm>

namespace tavelin::Requests {

namespace {

constexpr int classicID = 201;
constexpr std::array<int, 10> classicGains{-5, 20, 30, 10, 0, 0, -25, -10, 10, 0};

Bytes signedBytes(const std::vector<int>& gains) {
    Bytes out;
    out.reserve(gains.size());
    for (const int g : gains) {
        out.push_back(
            static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(g, -128, 127))));
    }
    return out;
}

Bytes utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return Bytes(bytes.begin(), bytes.end());
}

HuaweiPacket definition(int id, const std::vector<int>& gains, CustomEqualizerAction action,
                        const QString& name) {
    return HuaweiPacket::write(
        CommandID::setEqualizer,
        {{1, {static_cast<std::uint8_t>(id)}},
         {2, {static_cast<std::uint8_t>(gains.size())}},
         {5, {static_cast<std::uint8_t>(code(action))}},
         {3, signedBytes(gains)},
         {4, utf8(CustomEqualizer::truncatedName(name, CustomEqualizer::maxNameBytes))}});
}

} // namespace

HuaweiPacket equalizer(EqualizerPreset preset) {
    if (preset == EqualizerPreset::classic) {
        return definition(classicID, std::vector<int>(classicGains.begin(), classicGains.end()),
                          CustomEqualizerAction::save, QString::number(classicID));
    }
    return HuaweiPacket::write(CommandID::setEqualizer,
                               {{1, {static_cast<std::uint8_t>(code(preset))}}});
}

HuaweiPacket awareness(AwarenessLevel level, std::optional<int> adaptiveIntensity) {
    const auto mode = static_cast<std::uint8_t>(ANCMode::awareness);
    const auto levelCode = static_cast<std::uint8_t>(code(level));
    if (level != AwarenessLevel::adaptive) {
        return HuaweiPacket::write(CommandID::setNoiseControl, {{1, {mode, levelCode}}});
    }
    const int intensity = std::clamp(adaptiveIntensity.value_or(5), 0, 10);
    return HuaweiPacket::write(
        CommandID::setNoiseControl,
        {{1, {mode, levelCode}}, {3, {1}}, {4, {static_cast<std::uint8_t>(intensity)}}});
}

HuaweiPacket feature(std::uint8_t type, std::uint8_t value) {
    return HuaweiPacket::write(CommandID::feature, {{1, {type}}, {2, {value}}});
}

HuaweiPacket caseOpeningTone(bool on, Bytes block) {
    if (block.size() >= 2) {
        block[1] = on ? 1 : 0;
    }
    return HuaweiPacket::write(CommandID::feature,
                               {{1, {FeatureCode::caseOptions}}, {2, std::move(block)}});
}

std::optional<HuaweiPacket> customEqualizer(const CustomEqualizer& profile,
                                            CustomEqualizerAction action) {
    if (profile.id < 0 || profile.id > 255 || profile.gains.size() > 255) {
        return std::nullopt;
    }
    return definition(profile.id, profile.gains, action, profile.name);
}

} // namespace tavelin::Requests
