#include "Link/CRC16.h"

#include <array>

namespace tavelin::CRC16 {

namespace {

using Table = std::array<std::uint16_t, 256>;

// tables[k][b] is the checksum of byte b followed by k zero bytes. With them eight bytes
// are folded in per step instead of one, which matters for the decoder: every candidate
// frame is checked before it is believed.
constexpr std::array<Table, 8> makeTables() {
    std::array<Table, 8> tables{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000U) ? ((crc << 1) ^ 0x1021U) : (crc << 1);
        }
        tables[0][i] = static_cast<std::uint16_t>(crc & 0xFFFFU);
    }
    for (std::size_t k = 1; k < tables.size(); ++k) {
        for (unsigned i = 0; i < 256; ++i) {
            const unsigned previous = tables[k - 1][i];
            tables[k][i] =
                static_cast<std::uint16_t>(((previous << 8) ^ tables[0][previous >> 8]) & 0xFFFFU);
        }
    }
    return tables;
}

constexpr auto tables = makeTables();

} // namespace

std::uint16_t xmodem(ByteView bytes) {
    unsigned crc = 0;
    const std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    while (n >= 8) {
        crc = tables[7][p[0] ^ (crc >> 8)] ^ tables[6][p[1] ^ (crc & 0xFFU)] ^ tables[5][p[2]] ^
              tables[4][p[3]] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^
              tables[0][p[7]];
        p += 8;
        n -= 8;
    }
    for (; n > 0; --n, ++p) {
        crc = ((crc << 8) ^ tables[0][((crc >> 8) ^ *p) & 0xFFU]) & 0xFFFFU;
    }
    return static_cast<std::uint16_t>(crc);
}

} // namespace tavelin::CRC16
