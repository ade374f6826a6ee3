#include "Client/FitToneLoop.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavelin::FitToneLoop {

double frequency(int partial) {
    // 120 × 25^(i/69), rounded half away from zero, in half hertz: 120 is 60 Hz, 3000 is
    // 1500 Hz.
    const double halfHertz = 120.0 * std::pow(25.0, double(partial) / double(partialCount - 1));
    return std::round(halfHertz) / 2.0;
}

std::vector<float> synthesize(std::span<const double, partialCount> phases) {
    std::vector<float> samples(frames, 0.0f);
    constexpr double twoPi = 2.0 * std::numbers::pi;
    for (int i = 0; i < partialCount; ++i) {
        const double f = frequency(i);
        const double amplitude = 1.0 / std::sqrt(f);
        const double step = twoPi * f / double(sampleRate);
        const double phase = phases[static_cast<std::size_t>(i)];
        for (int n = 0; n < frames; ++n) {
            samples[static_cast<std::size_t>(n)] +=
                static_cast<float>(amplitude * std::sin(phase + double(n) * step));
        }
    }
    float largest = 0.0f;
    for (const float s : samples) {
        largest = std::max(largest, std::fabs(s));
    }
    if (largest > 0.0f) {
        const float gain = peak / largest;
        for (float& s : samples) {
            s *= gain;
        }
    }
    return samples;
}

Phases randomPhases() {
    Phases phases{};
    QRandomGenerator* random = QRandomGenerator::system();
    for (double& p : phases) {
        // generateDouble is in [0, 1).
        p = random->generateDouble() * 2.0 * std::numbers::pi;
    }
    return phases;
}

std::shared_ptr<const std::vector<float>> shared() {
    static const std::shared_ptr<const std::vector<float>> loop =
        std::make_shared<const std::vector<float>>(synthesize(randomPhases()));
    return loop;
}

} // namespace tavelin::FitToneLoop
