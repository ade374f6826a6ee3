#include "Records/UsageStats.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using UtcClock = std::chrono::system_clock;

UtcClock::time_point at(const QDateTime& time) {
    return UtcClock::time_point(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

class UsageStatsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString folder() const { return temp.filePath(QStringLiteral("data/Tavelin")); }
    QString path() const { return folder() + QStringLiteral("/usage-stats.json"); }

    std::unique_ptr<UsageStats> makeStats(QTimeZone zone = QTimeZone::utc()) {
        return std::make_unique<UsageStats>([this] { return std::filesystem::path(directory); },
                                            [this] { return now; }, zone);
    }

    QByteArray fileBytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray& bytes) const {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QTemporaryDir temp;
    std::string directory = QFile::encodeName(folder()).toStdString();
    UtcClock::time_point now = at(QDateTime(QDate(2024, 3, 10), QTime(12, 0), QTimeZone::utc()));
};

TEST_F(UsageStatsTest, CountsByModeAndWritesCompactSortedJson) {
    auto stats = makeStats();
    stats->addInEar(5, ANCMode::cancellation);
    stats->addInEar(3, std::nullopt);
    stats->addInEar(2, ANCMode::awareness);
    stats->addInEar(4, ANCMode::off);
    stats->addInEar(1, ANCMode::cancellation);
    stats->countAutoPause();

    const UsageStats::Month month = stats->month();
    EXPECT_EQ(month.secondsInEar, 15);
    EXPECT_EQ(month.autoPauses, 1);
    EXPECT_EQ(month.secondsByMode,
              (std::map<QString, qint64>{
                  {"awareness", 2}, {"cancellation", 6}, {"off", 4}, {"unknown", 3}}));
    EXPECT_EQ(fileBytes(), QByteArray(R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":)"
                                      R"({"awareness":2,"cancellation":6,"off":4,"unknown":3},)"
                                      R"("secondsInEar":15}},"version":1})"));
}

TEST_F(UsageStatsTest, ModeKeysAppearOnlyOnceCounted) {
    auto stats = makeStats();
    stats->addInEar(7, std::nullopt);
    EXPECT_EQ(fileBytes(), QByteArray(R"({"months":{"2024-03":{"autoPauses":0,"secondsByMode":)"
                                      R"({"unknown":7},"secondsInEar":7}},"version":1})"));
}

TEST_F(UsageStatsTest, NothingHappensForZeroOrNegativeSeconds) {
    auto stats = makeStats();
    stats->addInEar(0, ANCMode::off);
    stats->addInEar(-5, ANCMode::off);
    stats->save();
    EXPECT_EQ(stats->month(), UsageStats::Month{});
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(UsageStatsTest, InEarCountingSavesAtMostOncePerMinute) {
    auto stats = makeStats();
    stats->addInEar(2, ANCMode::off); // the first count after creation saves at once
    const QByteArray first = fileBytes();
    EXPECT_TRUE(first.contains(R"("secondsInEar":2)"));

    now += 30s;
    stats->addInEar(2, ANCMode::off);
    EXPECT_EQ(fileBytes(), first);
    EXPECT_EQ(stats->month().secondsInEar, 4);

    now += 29s;
    stats->addInEar(2, ANCMode::off);
    EXPECT_EQ(fileBytes(), first);

    now += 1s; // 60 seconds after the save
    stats->addInEar(2, ANCMode::off);
    EXPECT_TRUE(fileBytes().contains(R"("secondsInEar":8)"));
}

TEST_F(UsageStatsTest, ClockSetBackDelaysSavesUntilPastTheLastSave) {
    auto stats = makeStats();
    stats->addInEar(1, ANCMode::off);
    const auto saved = now;

    now = saved - 3600s;
    stats->addInEar(1, ANCMode::off);
    now = saved + 59s;
    stats->addInEar(1, ANCMode::off);
    EXPECT_TRUE(fileBytes().contains(R"("secondsInEar":1})"));

    now = saved + 60s;
    stats->addInEar(1, ANCMode::off);
    EXPECT_TRUE(fileBytes().contains(R"("secondsInEar":4})"));
}

TEST_F(UsageStatsTest, AutoPauseCreatesTheMonthAndSavesAtOnce) {
    auto stats = makeStats();
    stats->addInEar(10, ANCMode::off); // saved; the next in-ear count would wait a minute
    now += 1s;
    stats->countAutoPause();
    EXPECT_EQ(fileBytes(),
              QByteArray(R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":{"off":10},)"
                         R"("secondsInEar":10}},"version":1})"));

    now = at(QDateTime(QDate(2024, 4, 1), QTime(0, 0), QTimeZone::utc()));
    stats->countAutoPause();
    const UsageStats::Month april{0, {}, 1};
    EXPECT_EQ(stats->month(QStringLiteral("2024-04")), april);
    EXPECT_TRUE(
        fileBytes().contains(R"("2024-04":{"autoPauses":1,"secondsByMode":{},"secondsInEar":0})"));
}

TEST_F(UsageStatsTest, MonthFollowsTheLocalTimeZone) {
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(newYork.isValid());
    // 23:59 on the last day of January in New York is already February in UTC.
    now = at(QDateTime(QDate(2024, 1, 31), QTime(23, 59), newYork));

    auto local = makeStats(newYork);
    EXPECT_EQ(local->monthKey(), QStringLiteral("2024-01"));
    local->addInEar(60, ANCMode::cancellation);
    EXPECT_EQ(local->month(QStringLiteral("2024-01")).secondsInEar, 60);
    EXPECT_EQ(local->month(QStringLiteral("2024-02")), UsageStats::Month{});

    EXPECT_EQ(makeStats(QTimeZone::utc())->monthKey(), QStringLiteral("2024-02"));

    now += 1min; // midnight in New York
    EXPECT_EQ(local->monthKey(), QStringLiteral("2024-02"));
}

TEST_F(UsageStatsTest, LoadsAValidFileAndKeepsItsCounts) {
    writeFile(R"({"version":1,"extra":true,"months":{"2024-02":{"secondsInEar":9007199254740993,)"
              R"("autoPauses":3,"secondsByMode":{"off":9007199254740993},"note":"x"},)"
              R"("2024-03":{"secondsInEar":1.0,"autoPauses":0,"secondsByMode":{"off":1}}}})");
    auto stats = makeStats();
    const UsageStats::Month february{9007199254740993, {{"off", 9007199254740993}}, 3};
    EXPECT_EQ(stats->month(QStringLiteral("2024-02")), february);
    EXPECT_EQ(stats->month().secondsInEar, 1);

    stats->addInEar(1, ANCMode::off);
    // Unknown members are gone after the save; large counts survive exactly.
    EXPECT_EQ(fileBytes(),
              QByteArray(R"({"months":{"2024-02":{"autoPauses":3,"secondsByMode":)"
                         R"({"off":9007199254740993},"secondsInEar":9007199254740993},)"
                         R"("2024-03":{"autoPauses":0,"secondsByMode":{"off":2},)"
                         R"("secondsInEar":2}},"version":1})"));
}

TEST_F(UsageStatsTest, RefusesEveryDeviationAndLeavesTheFileUntilTheNextSave) {
    const QByteArray good = R"({"autoPauses":1,"secondsByMode":{"off":1},"secondsInEar":1})";
    const QByteArray oversize = R"({"months":{"2024-03":)" + good + R"(},"version":1})" +
                                QByteArray(UsageStats::maxFileBytes, ' ');
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", ""},
        {"malformed JSON", R"({"months":{},"version":1)"},
        {"garbage after the object", R"({"months":{},"version":1} x)"},
        {"top level array", R"([{"months":{},"version":1}])"},
        {"version 2", R"({"months":{},"version":2})"},
        {"version as text", R"({"months":{},"version":"1"})"},
        {"version missing", R"({"months":{}})"},
        {"months missing", R"({"version":1})"},
        {"months as array", R"({"months":[],"version":1})"},
        {"month not an object", R"({"months":{"2024-03":5},"version":1})"},
        {"month without autoPauses",
         R"({"months":{"2024-03":{"secondsByMode":{},"secondsInEar":1}},"version":1})"},
        {"month without secondsByMode",
         R"({"months":{"2024-03":{"autoPauses":1,"secondsInEar":1}},"version":1})"},
        {"month without secondsInEar",
         R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":{}}},"version":1})"},
        {"fractional seconds",
         R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":{},"secondsInEar":1.5}},)"
         R"("version":1})"},
        {"seconds beyond 64 bits", R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":{},)"
                                   R"("secondsInEar":9223372036854775808}},"version":1})"},
        {"null count",
         R"({"months":{"2024-03":{"autoPauses":null,"secondsByMode":{},"secondsInEar":1}},)"
         R"("version":1})"},
        {"mode seconds as text",
         R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":{"off":"1"},"secondsInEar":1}},)"
         R"("version":1})"},
        {"secondsByMode as array",
         R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":[],"secondsInEar":1}},)"
         R"("version":1})"},
        {"invalid UTF-8", "{\"months\":{\"\xff\":" + good + "},\"version\":1}"},
        {"larger than the read limit", oversize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        auto stats = makeStats();
        EXPECT_EQ(stats->month(), UsageStats::Month{});
        stats->save(); // nothing changed: the file stays as it is
        EXPECT_EQ(fileBytes(), c.bytes);

        stats->countAutoPause();
        EXPECT_EQ(fileBytes(), QByteArray(R"({"months":{"2024-03":{"autoPauses":1,)"
                                          R"("secondsByMode":{},"secondsInEar":0}},"version":1})"));
    }
    // The same month object inside the limit is accepted, so the size alone refused it.
    EXPECT_TRUE(UsageStats::decode(oversize.trimmed()).has_value());
}

TEST_F(UsageStatsTest, FailedSaveKeepsTheChangesForTheNextSave) {
    // A regular file where the folder should be: the folder cannot be made.
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("data"))));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto stats = makeStats();
    stats->countAutoPause();
    stats->addInEar(30, ANCMode::awareness); // within the minute after the failed attempt
    EXPECT_EQ(stats->month().autoPauses, 1);

    ASSERT_TRUE(QFile::remove(folder()));
    stats->save();
    EXPECT_EQ(fileBytes(), QByteArray(R"({"months":{"2024-03":{"autoPauses":1,"secondsByMode":)"
                                      R"({"awareness":30},"secondsInEar":30}},"version":1})"));
}

TEST_F(UsageStatsTest, CountsLoadedAtTheLimitDoNotOverflow) {
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    writeFile(R"({"months":{"2024-03":{"autoPauses":9223372036854775807,"secondsByMode":)"
              R"({"off":9223372036854775807},"secondsInEar":9223372036854775807}},"version":1})");
    auto stats = makeStats();
    stats->addInEar(10, ANCMode::off);
    stats->countAutoPause();
    const UsageStats::Month expected{max, {{"off", max}}, max};
    EXPECT_EQ(stats->month(), expected);
}

TEST_F(UsageStatsTest, CountsFromSeveralThreadsAreAllKept) {
    auto stats = makeStats();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&stats] {
            for (int i = 0; i < 500; ++i) {
                stats->addInEar(1, ANCMode::cancellation);
                if (i % 100 == 0) {
                    stats->countAutoPause();
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    stats->save();
    const UsageStats::Month expected{2000, {{"cancellation", 2000}}, 20};
    EXPECT_EQ(stats->month(), expected);
    EXPECT_EQ(makeStats()->month(), expected);
}

} // namespace
} // namespace tavelin
