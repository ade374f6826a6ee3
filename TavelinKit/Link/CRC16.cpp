#include "Link/CRC16.h"

#include <array>

namespace tavelin::CRC16 {

namespace {
constexpr std::array<std::uint16_t, 256> makeTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000U) ? ((crc << 1) ^ 0x1021U) : (crc << 1);
        }
        table[i] = static_cast<std::uint16_t>(crc & 0xFFFFU);
    }
    return table;
}
constexpr auto table = makeTable();
} // namespace

std::uint16_t xmodem(ByteView bytes) {
    unsigned crc = 0;
    for (const std::uint8_t b : bytes) {
        crc = ((crc << 8) ^ table[((crc >> 8) ^ b) & 0xFFU]) & 0xFFFFU;
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace tavelin::CRC16
