#pragma once

#include <array>
#include <cstdint>

/// Gesture actions as the earbuds code them: signed bytes (0xFF on the wire is -1). The same
/// number means different actions in different gesture families, so each constant carries
/// its family in its name. A gesture field may also hold a number no constant names.
namespace tavelin::GestureCode {

/// No action, in every family.
inline constexpr std::int8_t none = -1;

// Pinch family (the pinch table).
inline constexpr std::int8_t answerCall = 0;
inline constexpr std::int8_t rejectCall = 1;
inline constexpr std::int8_t playPause = 2;
inline constexpr std::int8_t previousTrack = 3;
inline constexpr std::int8_t nextTrack = 4;

// Hold family (pinch-and-hold of each earbud).
inline constexpr std::int8_t holdAssistant = 5;
inline constexpr std::int8_t holdNoiseControl = 6;

// Tap family (double and triple taps).
inline constexpr std::int8_t tapPlayPause = 1;
inline constexpr std::int8_t tapNext = 2;
inline constexpr std::int8_t tapPrevious = 7;
inline constexpr std::int8_t tapAnswerCall = 0;

// Press family (press and hold of each earbud).
inline constexpr std::int8_t pressAssistant = 0;
inline constexpr std::int8_t pressNoiseControl = 10;

// Swipe family.
inline constexpr std::int8_t swipeVolume = 0;

/// The noise-control cycles offered for the noise-control gesture, in the order shown:
/// 2 = off, cancellation and awareness; 4 = off and awareness; 3 = cancellation and
/// awareness; 1 = off and cancellation.
inline constexpr std::array<std::int8_t, 4> ancCycles{2, 4, 3, 1};

} // namespace tavelin::GestureCode
