#include "Client/ToneLoopWriter.h"
#include "Client/FitToneLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tavelin;

namespace {

/// Everything the writer gives, asked for in pieces of `piece` frames; interleaved stereo.
std::vector<float> writeAll(ToneLoopWriter& writer, std::size_t piece, float volume) {
    std::vector<float> out;
    std::vector<float> buffer(piece * ToneLoopWriter::channels);
    while (const std::size_t count = writer.write(buffer.data(), piece, volume)) {
        out.insert(out.end(), buffer.begin(), buffer.begin() + std::ptrdiff_t(count * 2));
    }
    return out;
}

} // namespace

TEST(ToneLoopWriter, WritesTheLoopOnBothChannelsAsOftenAsAskedInPiecesOfAnySize) {
    const auto loop =
        std::make_shared<const std::vector<float>>(FitToneLoop::synthesize(FitToneLoop::Phases{}));
    for (const std::size_t piece : {std::size_t(1), std::size_t(441), std::size_t(65536)}) {
        SCOPED_TRACE(piece);
        ToneLoopWriter writer({loop, 3, std::nullopt}, 1.0f);
        EXPECT_EQ(writer.remaining(), 3 * loop->size());
        const std::vector<float> written = writeAll(writer, piece, 1.0f);
        ASSERT_EQ(written.size(), 3 * loop->size() * 2);
        std::size_t differing = 0;
        for (std::size_t frame = 0; frame < written.size() / 2; ++frame) {
            const float expected = (*loop)[frame % loop->size()];
            differing += written[2 * frame] != expected || written[2 * frame + 1] != expected;
        }
        EXPECT_EQ(differing, 0u) << "the samples are the loop's, unchanged, on both channels";
        EXPECT_EQ(writer.remaining(), 0u);
        float spare[2] = {};
        EXPECT_EQ(writer.write(spare, 1, 1.0f), 0u) << "nothing after the last repeat";
    }
}

TEST(ToneLoopWriter, AVolumeChangeGlidesOverTenMillisecondsWithoutAStep) {
    const auto loop = std::make_shared<const std::vector<float>>(std::vector<float>(4410, 0.5f));
    ToneLoopWriter writer({loop, 1, std::nullopt}, 1.0f);
    const std::vector<float> quieter = writeAll(writer, 100, 0.0f);
    ASSERT_EQ(quieter.size(), 4410u * 2);
    EXPECT_NEAR(quieter[0], 0.5f, 0.5f / 400) << "it starts at the volume it was made with";
    float largestStep = 0.0f;
    for (std::size_t i = 2; i < quieter.size(); i += 2) {
        largestStep = std::max(largestStep, std::fabs(quieter[i] - quieter[i - 2]));
    }
    EXPECT_LE(largestStep, 0.5f / 441 * 1.001f) << "a full swing takes 441 samples";
    EXPECT_GT(quieter[2 * 430], 0.0f) << "still gliding after 430 samples";
    EXPECT_EQ(quieter[2 * 442], 0.0f) << "silent after 10 ms";
    EXPECT_EQ(quieter.back(), 0.0f);
}

TEST(ToneLoopWriter, NoSoundWritesNothing) {
    ToneLoopWriter none({nullptr, 3, std::nullopt}, 1.0f);
    ToneLoopWriter noRepeats({std::make_shared<const std::vector<float>>(10, 0.1f), 0, {}}, 1.0f);
    float buffer[4] = {};
    for (ToneLoopWriter* writer : {&none, &noRepeats}) {
        EXPECT_EQ(writer->remaining(), 0u);
        EXPECT_EQ(writer->write(buffer, 2, 1.0f), 0u);
    }
}
