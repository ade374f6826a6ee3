#pragma once

#include "Link/Bytes.h"
#include "Link/Parameter.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace tavelin {

/// One frame of the earbuds' control protocol: a 16-bit command id with an ordered list of
/// items, or a raw body that replaces them on the wire.
///
/// Wire form (big-endian): 5A, LEN (2 bytes, = 3 + body length), 00, command (2 bytes),
/// body, CRC-16/XMODEM over everything before it.
struct HuaweiPacket {
    /// The largest body whose LEN still fits in 16 bits.
    static constexpr std::size_t maxBodyLength = 0xFFFF - 3;
    /// The byte every frame starts with.
    static constexpr std::uint8_t startMarker = 0x5A;

    std::uint16_t command = 0;
    std::vector<Parameter> parameters;
    std::optional<Bytes> rawBody;

    HuaweiPacket() = default;
    HuaweiPacket(std::uint16_t commandID, std::vector<Parameter> params)
        : command(commandID), parameters(std::move(params)) {}

    /// A read request: one empty item per type, in order.
    static HuaweiPacket read(std::uint16_t command, std::initializer_list<std::uint8_t> types);
    static HuaweiPacket read(std::uint16_t command, const std::vector<std::uint8_t>& types);
    static HuaweiPacket write(std::uint16_t command, std::vector<Parameter> parameters);
    static HuaweiPacket write(std::uint16_t command,
                              std::initializer_list<std::pair<std::uint8_t, Bytes>> items);
    static HuaweiPacket raw(std::uint16_t command, Bytes body);

    /// The body as it goes on the wire (items cut to 255 bytes each, or the raw body).
    Bytes body() const;
    /// The whole frame, or nothing when the body is too long for the 16-bit length field:
    /// a frame with a wrapped length is never produced.
    std::optional<Bytes> encodedChecked() const;
    /// The whole frame. A packet too long for the length field encodes to an empty byte
    /// string, which every sender treats as nothing to send.
    Bytes encoded() const;

    /// The first item of that type; later items of the same type are never looked at.
    std::optional<Bytes> value(std::uint8_t type) const;
    /// The first item of that type when it holds exactly one byte.
    std::optional<std::uint8_t> byte(std::uint8_t type) const;
    std::optional<std::int8_t> int8(std::uint8_t type) const;
    /// The first item of that type read as signed bytes; absent when missing or empty.
    std::optional<std::vector<std::int8_t>> int8List(std::uint8_t type) const;

    bool operator==(const HuaweiPacket&) const = default;

private:
    const Parameter* first(std::uint8_t type) const;
};

} // namespace tavelin
