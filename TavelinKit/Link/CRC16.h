#pragma once

#include "Link/Bytes.h"

#include <cstdint>

namespace tavelin::CRC16 {

/// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
std::uint16_t xmodem(ByteView bytes);

} // namespace tavelin::CRC16
