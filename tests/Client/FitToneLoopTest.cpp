#include "Client/FitToneLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace tavelin;

namespace {

/// The amplitude of the sine at `hertz` in the loop. The loop is 2 s long and every
/// partial sits on the 0.5 Hz grid, so each falls exactly on one frequency bin.
double amplitudeAt(const std::vector<float>& samples, double hertz) {
    std::complex<double> sum;
    const double step = 2.0 * std::numbers::pi * hertz / FitToneLoop::sampleRate;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        sum += double(samples[n]) * std::polar(1.0, -step * double(n));
    }
    return 2.0 * std::abs(sum) / double(samples.size());
}

} // namespace

TEST(FitToneLoop, PartialsClimbFromSixtyToFifteenHundredHertzOnAHalfHertzGrid) {
    EXPECT_EQ(FitToneLoop::frequency(0), 60.0);
    EXPECT_EQ(FitToneLoop::frequency(FitToneLoop::partialCount - 1), 1500.0);
    for (int i = 1; i < FitToneLoop::partialCount; ++i) {
        const double f = FitToneLoop::frequency(i);
        EXPECT_GT(f, FitToneLoop::frequency(i - 1)) << i;
        EXPECT_EQ(f * 2.0, std::round(f * 2.0)) << i;
        // A logarithmic ladder: every step is the same ratio, within the grid's rounding.
        EXPECT_NEAR(f, 60.0 * std::pow(25.0, i / 69.0), 0.25) << i;
    }
}

TEST(FitToneLoop, TheLoopPeaksAtThreeTenthsAndHoldsOnlyItsPartials) {
    FitToneLoop::Phases phases{};
    for (std::size_t i = 0; i < phases.size(); ++i) {
        phases[i] = std::fmod(double(i) * 2.399963, 2.0 * std::numbers::pi);
    }
    const std::vector<float> samples = FitToneLoop::synthesize(phases);
    ASSERT_EQ(samples.size(), std::size_t(FitToneLoop::frames));
    float peak = 0.0f;
    for (const float s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    EXPECT_NEAR(peak, 0.3f, 1e-6f);

    // The lowest and the highest partial are there, 1/sqrt(f) strong.
    const double low = amplitudeAt(samples, 60.0);
    const double high = amplitudeAt(samples, 1500.0);
    EXPECT_GT(high, 0.005);
    EXPECT_NEAR(low / high, 5.0, 1e-3);
    // Nothing below the ladder, above it, or between two of its steps.
    for (const double hertz : {30.0, 59.5, 60.5, 1500.5, 1600.0, 5000.0}) {
        EXPECT_LT(amplitudeAt(samples, hertz), high * 1e-3) << hertz;
    }

    // The phases are the caller's: other phases, other samples, the same partials.
    FitToneLoop::Phases other = phases;
    other[0] += 1.0;
    const std::vector<float> shifted = FitToneLoop::synthesize(other);
    EXPECT_NE(shifted, samples);
    EXPECT_NEAR(amplitudeAt(shifted, 60.0) / amplitudeAt(shifted, 1500.0), 5.0, 1e-3);
}

TEST(FitToneLoop, RandomPhasesCoverAFullTurnAndDifferEachTime) {
    const FitToneLoop::Phases a = FitToneLoop::randomPhases();
    const FitToneLoop::Phases b = FitToneLoop::randomPhases();
    EXPECT_NE(a, b);
    for (const double p : a) {
        EXPECT_GE(p, 0.0);
        EXPECT_LT(p, 2.0 * std::numbers::pi);
    }
}
