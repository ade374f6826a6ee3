#pragma once

#include <cstdint>

namespace tavelin::FeatureCode {

// Feature types carried in item 1 of command 0x2BB4 (writes, read requests and answers).
inline constexpr std::uint8_t adaptiveVolume = 2;
inline constexpr std::uint8_t singleEarbudANC = 5;
inline constexpr std::uint8_t headControl = 11;
inline constexpr std::uint8_t caseOptions = 16;
inline constexpr std::uint8_t spatialAudio = 24;
inline constexpr std::uint8_t conversationAwareness = 27;

} // namespace tavelin::FeatureCode
