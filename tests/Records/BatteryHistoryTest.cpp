#include "Records/BatteryHistory.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace tavelin {
namespace {

using namespace std::chrono_literals;
using UtcClock = std::chrono::system_clock;

BatteryState historyReading(std::optional<int> left, std::optional<int> right,
                            std::optional<int> caseLevel = std::nullopt) {
    BatteryState state;
    state.left = left;
    state.right = right;
    state.caseLevel = caseLevel;
    return state;
}

class BatteryHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // The data folder does not exist yet: the first append has to create it.
    QString folder() const { return temp.filePath(QStringLiteral("data/Tavelin")); }
    QString path() const { return folder() + QStringLiteral("/battery-history.csv"); }

    std::unique_ptr<BatteryHistory> makeHistory(qint64 maxBytes = BatteryHistory::maxBytes) {
        const std::string dir = QFile::encodeName(folder()).toStdString();
        return std::make_unique<BatteryHistory>([dir] { return std::filesystem::path(dir); },
                                                maxBytes, [this] { return now; });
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
    UtcClock::time_point now = UtcClock::time_point(1'700'000'000s) + 900ms;
};

TEST(BatteryHistoryFields, FormatsLevelsAndChargingFlags) {
    struct Case {
        BatteryState state;
        const char* expected;
    };
    BatteryState caseCharging = historyReading(80, std::nullopt, 45);
    caseCharging.chargingCase = true;
    BatteryState allCharging = historyReading(5, 100, 0);
    allCharging.chargingLeft = allCharging.chargingRight = allCharging.chargingCase = true;
    BatteryState rightOnly = historyReading(std::nullopt, 7);
    rightOnly.chargingRight = true;
    BatteryState withGlobal = historyReading(80, 80);
    withGlobal.global = 55;
    const Case cases[] = {
        {historyReading(80, 80), "80,80,,-"},
        {caseCharging, "80,,45,C"},
        {allCharging, "5,100,0,LRC"},
        {rightOnly, ",7,,R"},
        {withGlobal, "80,80,,-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatteryHistory::fields(c.state), QString::fromLatin1(c.expected));
    }
}

TEST_F(BatteryHistoryTest, FirstReadingCreatesFolderAndWritesWholeSeconds) {
    auto history = makeHistory();
    history->record(historyReading(80, 80));
    EXPECT_EQ(history->contents(), QStringLiteral("1700000000,80,80,,-\n"));
    EXPECT_EQ(fileBytes(), QByteArray("1700000000,80,80,,-\n"));
}

TEST_F(BatteryHistoryTest, ReadingWithoutEarbudLevelsWritesNothing) {
    auto history = makeHistory();
    BatteryState state = historyReading(std::nullopt, std::nullopt, 45);
    state.global = 60;
    state.chargingLeft = state.chargingCase = true;
    history->record(state);
    EXPECT_EQ(history->contents(), QString());
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(BatteryHistoryTest, WritesOnlyReadingsThatDifferFromTheLastOneWritten) {
    auto history = makeHistory();
    BatteryState first = historyReading(80, 80);
    first.global = 80;
    BatteryState sameButGlobal = first;
    sameButGlobal.global = 79;

    history->record(first);
    now += 60s;
    history->record(first);
    history->record(sameButGlobal);
    now += 60s;
    history->record(historyReading(79, 80));
    now += 60s;
    history->record(first);

    EXPECT_EQ(history->contents(), QStringLiteral("1700000000,80,80,,-\n"
                                                  "1700000120,79,80,,-\n"
                                                  "1700000180,80,80,,-\n"));
}

TEST_F(BatteryHistoryTest, NewInstanceWritesItsFirstReadingEvenWhenTheFileEndsWithIt) {
    makeHistory()->record(historyReading(50, 50));
    now += 10s;
    makeHistory()->record(historyReading(50, 50));
    EXPECT_EQ(fileBytes(), QByteArray("1700000000,50,50,,-\n1700000010,50,50,,-\n"));
}

TEST_F(BatteryHistoryTest, DestructionWritesEveryQueuedLine) {
    auto history = makeHistory();
    QByteArray expected;
    for (int level = 0; level <= 100; ++level) {
        history->record(historyReading(level, 100 - level));
        expected += "1700000000," + QByteArray::number(level) + ',' +
                    QByteArray::number(100 - level) + ",,-\n";
    }
    history.reset();
    EXPECT_EQ(fileBytes(), expected);
}

// Lines of one file, `count` of them, distinct, totalling exactly `size` bytes.
QByteArray linesOfSize(int count, qsizetype size) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        QByteArray line = "line" + QByteArray::number(i) + ',';
        const qsizetype remaining = size - text.size();
        const qsizetype length = i + 1 < count ? remaining / (count - i) : remaining;
        line += QByteArray(length - line.size() - 1, 'x');
        text += line + '\n';
    }
    return text;
}

TEST_F(BatteryHistoryTest, HalvesTheFileOnlyAboveTheCap) {
    const QByteArray newLine = "1700000000,80,80,,-\n";
    const qint64 cap = BatteryHistory::maxBytes;

    {
        SCOPED_TRACE("exactly at the cap: appended without halving");
        const QByteArray old = linesOfSize(7, cap);
        ASSERT_EQ(old.size(), cap);
        writeFile(old);
        makeHistory()->record(historyReading(80, 80));
        EXPECT_EQ(fileBytes(), old + newLine);
    }
    {
        SCOPED_TRACE("one byte above, 7 lines: the newest 3 stay");
        const QByteArray old = linesOfSize(7, cap + 1);
        writeFile(old);
        makeHistory()->record(historyReading(80, 80));
        const QList<QByteArray> lines = old.split('\n');
        EXPECT_EQ(fileBytes(), lines[4] + '\n' + lines[5] + '\n' + lines[6] + '\n' + newLine);
    }
    {
        SCOPED_TRACE("one line above the cap: nothing of it stays");
        writeFile(linesOfSize(1, cap + 1));
        makeHistory()->record(historyReading(80, 80));
        EXPECT_EQ(fileBytes(), "\n" + newLine);
    }
    {
        SCOPED_TRACE("empty pieces do not count as lines");
        writeFile("a\n\n\nb\n\nc\nd" + QByteArray(cap, '\n'));
        makeHistory()->record(historyReading(80, 80));
        EXPECT_EQ(fileBytes(), "c\nd\n" + newLine);
    }
}

TEST_F(BatteryHistoryTest, SmallCapKeepsTheFileNearTheCap) {
    auto history = makeHistory(100);
    for (int level = 0; level < 50; ++level) {
        history->record(historyReading(level, 50));
    }
    const QString text = history->contents();
    // Each line is 20 bytes: the file never passes the cap by more than one line.
    EXPECT_LE(text.size(), 120);
    EXPECT_TRUE(text.endsWith(QStringLiteral("1700000000,49,50,,-\n")));
}

TEST_F(BatteryHistoryTest, UnwritableFolderLosesTheLineQuietly) {
    // A regular file where the folder should be: neither the folder nor the file can exist.
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("data"))));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto history = makeHistory();
    history->record(historyReading(80, 80));
    history->record(historyReading(70, 80));
    EXPECT_EQ(history->contents(), QString());

    // The failed reading is not retried: it was the last one seen.
    ASSERT_TRUE(QFile::remove(folder()));
    history->record(historyReading(70, 80));
    history->record(historyReading(60, 80));
    EXPECT_EQ(history->contents(), QStringLiteral("1700000000,60,80,,-\n"));
}

} // namespace
} // namespace tavelin
