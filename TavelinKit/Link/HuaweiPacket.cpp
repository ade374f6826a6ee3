#include "Link/HuaweiPacket.h"

#include "Link/CRC16.h"

#include <algorithm>

namespace tavelin {

namespace {
constexpr std::size_t maxItemValue = 255;
} // namespace

HuaweiPacket HuaweiPacket::read(std::uint16_t command, std::initializer_list<std::uint8_t> types) {
    return read(command, std::vector<std::uint8_t>(types));
}

HuaweiPacket HuaweiPacket::read(std::uint16_t command, const std::vector<std::uint8_t>& types) {
    std::vector<Parameter> params;
    params.reserve(types.size());
    for (const auto type : types) {
        params.push_back(Parameter{type, {}});
    }
    return HuaweiPacket(command, std::move(params));
}

HuaweiPacket HuaweiPacket::write(std::uint16_t command, std::vector<Parameter> parameters) {
    return HuaweiPacket(command, std::move(parameters));
}

HuaweiPacket HuaweiPacket::write(std::uint16_t command,
                                 std::initializer_list<std::pair<std::uint8_t, Bytes>> items) {
    std::vector<Parameter> params;
    params.reserve(items.size());
    for (const auto& [type, value] : items) {
        params.push_back(Parameter{type, value});
    }
    return HuaweiPacket(command, std::move(params));
}

HuaweiPacket HuaweiPacket::raw(std::uint16_t command, Bytes body) {
    HuaweiPacket packet(command, {});
    packet.rawBody = std::move(body);
    return packet;
}

Bytes HuaweiPacket::body() const {
    if (rawBody) {
        return *rawBody;
    }
    Bytes out;
    for (const auto& p : parameters) {
        const std::size_t n = std::min(p.value.size(), maxItemValue);
        out.push_back(p.type);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), p.value.begin(), p.value.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return out;
}

std::optional<Bytes> HuaweiPacket::encodedChecked() const {
    const Bytes payload = body();
    if (payload.size() > maxBodyLength) {
        return std::nullopt;
    }
    const std::size_t len = 3 + payload.size();
    Bytes frame;
    frame.reserve(len + 5);
    frame.push_back(startMarker);
    frame.push_back(static_cast<std::uint8_t>(len >> 8));
    frame.push_back(static_cast<std::uint8_t>(len & 0xFF));
    frame.push_back(0x00);
    frame.push_back(static_cast<std::uint8_t>(command >> 8));
    frame.push_back(static_cast<std::uint8_t>(command & 0xFF));
    frame.insert(frame.end(), payload.begin(), payload.end());
    const std::uint16_t crc = CRC16::xmodem(frame);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    return frame;
}

Bytes HuaweiPacket::encoded() const {
    return encodedChecked().value_or(Bytes{});
}

const Parameter* HuaweiPacket::first(std::uint8_t type) const {
    const auto it = std::find_if(parameters.begin(), parameters.end(),
                                 [type](const Parameter& p) { return p.type == type; });
    return it == parameters.end() ? nullptr : &*it;
}

std::optional<Bytes> HuaweiPacket::value(std::uint8_t type) const {
    const Parameter* p = first(type);
    if (!p) {
        return std::nullopt;
    }
    return p->value.toBytes();
}

std::optional<std::uint8_t> HuaweiPacket::byte(std::uint8_t type) const {
    const Parameter* p = first(type);
    if (!p || p->value.size() != 1) {
        return std::nullopt;
    }
    return p->value.front();
}

std::optional<std::int8_t> HuaweiPacket::int8(std::uint8_t type) const {
    const auto b = byte(type);
    if (!b) {
        return std::nullopt;
    }
    return static_cast<std::int8_t>(*b);
}

std::optional<std::vector<std::int8_t>> HuaweiPacket::int8List(std::uint8_t type) const {
    const Parameter* p = first(type);
    if (!p || p->value.empty()) {
        return std::nullopt;
    }
    std::vector<std::int8_t> out;
    out.reserve(p->value.size());
    for (const auto b : p->value) {
        out.push_back(static_cast<std::int8_t>(b));
    }
    return out;
}

} // namespace tavelin
