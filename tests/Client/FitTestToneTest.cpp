#include "Client/FitTestTone.h"
#include "Records/DiagnosticLog.h"
#include "Settings/MemorySettingsStore.h"
#include "support/LogLines.h"
#include "support/RecordingTonePlayer.h"
#include "support/VirtualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

using Volume = RecordingTonePlayer::Volume;

struct FitTestToneTest : ::testing::Test {
    void SetUp() override {
        settings->setValue(DiagnosticLog::defaultsKey, true);
        SettingsStore::setStandard(settings);
        DiagnosticLog::setDirectoryOverride(folder.path().toStdString());
    }
    void TearDown() override {
        tone.reset();
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }
    FitTestTone& make() {
        tone = std::make_unique<FitTestTone>(clock, recorder.player(), [this] { return loop; });
        return *tone;
    }
    /// The volumes set after the time `from`.
    std::vector<Volume> volumesFrom(std::chrono::milliseconds from) const {
        std::vector<Volume> out;
        for (const Volume& v : recorder.volumes) {
            if (v.at >= from) {
                out.push_back(v);
            }
        }
        return out;
    }

    QTemporaryDir folder;
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    VirtualClock clock;
    RecordingTonePlayer recorder{clock};
    std::shared_ptr<const std::vector<float>> loop =
        std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, -0.2f});
    std::unique_ptr<FitTestTone> tone;
};

/// The whole fade of a tone started at `t0`: silent, ten steps up every 20 ms, a hold to
/// 9.7 s, ten steps down every 30 ms.
std::vector<Volume> fullFade(std::chrono::milliseconds t0) {
    std::vector<Volume> out{{t0, 0.0f}};
    for (int step = 1; step <= 10; ++step) {
        out.push_back({t0 + step * 20ms, float(step) / 10.0f});
    }
    for (int k = 9; k >= 0; --k) {
        out.push_back({t0 + 9700ms + (9 - k) * 30ms, float(k) / 10.0f});
    }
    return out;
}

} // namespace

TEST_F(FitTestToneTest, PlaysTheLoopFiveTimesWithItsFadeAndStopsAfterTenSeconds) {
    make().start(QStringLiteral("earbuds_sink"));
    ASSERT_EQ(recorder.plays.size(), 1u);
    EXPECT_EQ(recorder.plays[0].loop, loop);
    EXPECT_EQ(recorder.plays[0].repeats, 5);
    EXPECT_EQ(recorder.plays[0].sink, QStringLiteral("earbuds_sink"));
    EXPECT_TRUE(tone->isPlaying());
    EXPECT_EQ(recorder.stops, 1) << "a start stops what played before";

    clock.advance(9999ms);
    EXPECT_TRUE(recorder.playing);
    clock.advance(1ms);
    EXPECT_FALSE(recorder.playing);
    EXPECT_FALSE(tone->isPlaying());
    EXPECT_EQ(recorder.volumes, fullFade(0ms));
    clock.advance(20s);
    EXPECT_EQ(recorder.stops, 2);
    EXPECT_TRUE(logLines(QStringLiteral("fit")).isEmpty());
}

TEST_F(FitTestToneTest, AStoppedOrReplacedToneChangesNothingMore) {
    make().start();
    clock.advance(50ms);
    tone->stop();
    EXPECT_FALSE(recorder.playing);
    EXPECT_FALSE(tone->isPlaying());
    const std::size_t volumesAtStop = recorder.volumes.size();
    clock.advance(20s);
    EXPECT_EQ(recorder.volumes.size(), volumesAtStop) << "the fade ended with the stop";
    EXPECT_EQ(recorder.stops, 2) << "no second stop from the cancelled fade";

    // A tone started while another fades has only its own fade.
    tone->start();
    const auto t0 = recorder.elapsed();
    clock.advance(5s);
    tone->start();
    const auto t1 = recorder.elapsed();
    clock.advance(11s);
    EXPECT_EQ(volumesFrom(t1), fullFade(t1));
    EXPECT_EQ(volumesFrom(t0).size(), 11 + fullFade(t1).size())
        << "the first cut after its fade-in";
    EXPECT_EQ(recorder.stops, 2 + 2 + 1);
}

TEST_F(FitTestToneTest, ASoundThatCannotPlayWritesOneLineAndFadesNothing) {
    struct Case {
        const char* name;
        bool refuseAtOnce;
    };
    for (const Case c : {Case{"refused at once", true}, Case{"fails later", false}}) {
        SCOPED_TRACE(c.name);
        DiagnosticLog::clear();
        recorder.volumes.clear();
        recorder.refuseWith =
            c.refuseAtOnce ? std::optional(QStringLiteral("No such entity")) : std::nullopt;
        make().start();
        if (!c.refuseAtOnce) {
            clock.advance(30ms);
            ASSERT_TRUE(recorder.lastFailed);
            recorder.lastFailed(QStringLiteral("No such entity"));
            EXPECT_FALSE(recorder.playing);
        }
        EXPECT_FALSE(tone->isPlaying());
        const std::size_t volumes = recorder.volumes.size();
        clock.advance(11s);
        EXPECT_EQ(recorder.volumes.size(), volumes);
        EXPECT_EQ(logLines(QStringLiteral("fit")),
                  QStringList{QStringLiteral("could not start the test sound: No such entity")});
    }
}
