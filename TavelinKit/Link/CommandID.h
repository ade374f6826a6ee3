#pragma once

#include <cstdint>

namespace tavelin::CommandID {

// Every command id the system sends or acts on: service id in the high byte, command in the
// low byte. The earbuds answer a request with a packet of the same id; an id not listed here
// is ignored on receipt.
inline constexpr std::uint16_t deviceInfo = 0x0107;         // read: types 0 to 31
inline constexpr std::uint16_t battery = 0x0108;            // read: 1, 2, 3
inline constexpr std::uint16_t setDoubleTap = 0x011F;       // write
inline constexpr std::uint16_t doubleTap = 0x0120;          // read: 1, 2, 4
inline constexpr std::uint16_t setTripleTap = 0x0125;       // write
inline constexpr std::uint16_t tripleTap = 0x0126;          // read: 1, 2
inline constexpr std::uint16_t batteryReport = 0x0127;      // report, items as battery
inline constexpr std::uint16_t inEarReport = 0x2B03;        // report
inline constexpr std::uint16_t setNoiseControl = 0x2B04;    // write
inline constexpr std::uint16_t setAutoPause = 0x2B10;       // write
inline constexpr std::uint16_t autoPause = 0x2B11;          // read: 1
inline constexpr std::uint16_t setHold = 0x2B16;            // write
inline constexpr std::uint16_t hold = 0x2B17;               // read: 1, 2
inline constexpr std::uint16_t setANCCycle = 0x2B18;        // write
inline constexpr std::uint16_t ancCycle = 0x2B19;           // read: 1, 2
inline constexpr std::uint16_t setSwipe = 0x2B1E;           // write
inline constexpr std::uint16_t swipe = 0x2B1F;              // read: 1, 2
inline constexpr std::uint16_t wear = 0x2B25;               // read: 1, 2, 3, 4; also reported
inline constexpr std::uint16_t fitResultQuery = 0x2B26;     // read: 1 or 3, answer unused
inline constexpr std::uint16_t fitResult = 0x2B27;          // report
inline constexpr std::uint16_t noiseControl = 0x2B2A;       // read: 1, 2
inline constexpr std::uint16_t setMultiConnect = 0x2B2E;    // write
inline constexpr std::uint16_t multiConnect = 0x2B2F;       // read: 1
inline constexpr std::uint16_t devices = 0x2B31;            // read: 1
inline constexpr std::uint16_t setPriority = 0x2B32;        // write
inline constexpr std::uint16_t deviceStep = 0x2B33;         // write
inline constexpr std::uint16_t deviceEvent = 0x2B36;        // report
inline constexpr std::uint16_t setEqualizer = 0x2B49;       // write
inline constexpr std::uint16_t equalizer = 0x2B4A;          // read: 2
inline constexpr std::uint16_t volumeReport = 0x2B4B;       // report
inline constexpr std::uint16_t findSound = 0x2B5D;          // write
inline constexpr std::uint16_t startFitTest = 0x2B6A;       // write, raw body
inline constexpr std::uint16_t lowLatency = 0x2B6C;         // write; read: 2
inline constexpr std::uint16_t setPinch = 0x2B92;           // write
inline constexpr std::uint16_t pinch = 0x2B93;              // read: 1 = kind, 2 = slot (values)
inline constexpr std::uint16_t setSoundPreference = 0x2BA2; // write
inline constexpr std::uint16_t soundPreference = 0x2BA3;    // read: 1
inline constexpr std::uint16_t caseTone = 0x2BB1;           // write; read: 2, 3
inline constexpr std::uint16_t feature = 0x2BB4;            // write; read: 1 = feature, 2 empty

} // namespace tavelin::CommandID
