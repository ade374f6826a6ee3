#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

namespace tavelin::FitToneLoop {

// The fit test's sound: a 2-second loop of many quiet sines on a logarithmic ladder from
// 60 Hz to 1500 Hz, each partial weaker the higher it is (1/sqrt(f)), with random phases so
// the sum has no loud peaks of its own. The earbuds measure the seal against this sound.

inline constexpr int sampleRate = 44100;
/// The same samples go to both channels.
inline constexpr int channels = 2;
inline constexpr int frames = 88200;
inline constexpr int partialCount = 70;
/// The loop's largest absolute sample, as a fraction of full scale.
inline constexpr float peak = 0.3f;

using Phases = std::array<double, partialCount>;

/// The frequency of partial i (0 to 69) in hertz, on a 0.5 Hz grid: 60 Hz for the first,
/// 1500 Hz for the last.
double frequency(int partial);

/// The loop's samples (one channel, `frames` long) for these phases, scaled to `peak`.
std::vector<float> synthesize(std::span<const double, partialCount> phases);

/// Phases drawn uniformly from [0, 2π) by the system's random generator.
Phases randomPhases();

/// The loop with random phases, made on the first call and shared for the process's life.
std::shared_ptr<const std::vector<float>> shared();

} // namespace tavelin::FitToneLoop
