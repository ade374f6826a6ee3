#include "Link/CustomEqualizer.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace tavelin {
namespace {

TEST(CustomEqualizer, SpokenBandNames) {
    const std::vector<std::pair<int, std::string>> rows{
        {0, "60 Hz"},  {1, "125 Hz"}, {3, "500 Hz"}, {4, "1 kHz"},
        {8, "12 kHz"}, {9, "16 kHz"}, {10, ""},      {-1, ""},
    };
    for (const auto& [index, expected] : rows) {
        EXPECT_EQ(CustomEqualizer::spokenBandName(index).toStdString(), expected) << index;
    }
}

TEST(CustomEqualizer, Constants) {
    EXPECT_EQ(CustomEqualizer::flat(), std::vector<int>(10, 0));
    EXPECT_TRUE(CustomEqualizer::gainRange.contains(-60));
    EXPECT_TRUE(CustomEqualizer::gainRange.contains(60));
    EXPECT_FALSE(CustomEqualizer::gainRange.contains(61));
    EXPECT_FALSE(CustomEqualizer::gainRange.contains(-61));
}

struct TruncationRow {
    const char* label;
    QString name;
    int maxBytes;
    QString expected;
};

// U+1F1EB U+1F1F7: one flag, two code points, 8 UTF-8 bytes.
const QString flag = QString::fromUtf8("\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
// e + U+0301 combining acute: one letter, 3 UTF-8 bytes.
const QString eAcute = QString::fromUtf8("e\xCC\x81");
// a + U+0308 + U+0323: one letter with two combining marks, 5 UTF-8 bytes.
const QString aMarks = QString::fromUtf8("a\xCC\x88\xCC\xA3");
// U+00E9 precomposed: 2 UTF-8 bytes.
const QString ePrecomposed = QString::fromUtf8("\xC3\xA9");
// U+97F3: CJK, 3 UTF-8 bytes.
const QString cjk = QString::fromUtf8("\xE9\x9F\xB3");
// Family emoji joined with ZWJ: man, ZWJ, woman, ZWJ, girl = 18 UTF-8 bytes.
const QString family =
    QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");

TEST(CustomEqualizer, TruncatedNameKeepsWholeCharacters) {
    const QString thirty = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCD");
    const std::vector<TruncationRow> rows{
        {"ascii cut at the limit", thirty, 24, thirty.left(24)},
        {"ascii that fits", QStringLiteral("Bass"), 24, QStringLiteral("Bass")},
        {"ascii exactly at the limit", thirty.left(24), 24, thirty.left(24)},
        {"two-byte letters", ePrecomposed.repeated(4), 5, ePrecomposed.repeated(2)},
        {"two-byte letters exactly at the limit", ePrecomposed.repeated(4), 6,
         ePrecomposed.repeated(3)},
        {"flag not split", QStringLiteral("ab") + flag, 9, QStringLiteral("ab")},
        {"flag fits exactly", QStringLiteral("ab") + flag, 10, QStringLiteral("ab") + flag},
        {"two flags, room for one and a half", flag + flag, 12, flag},
        {"combining accent not split", QStringLiteral("x") + eAcute + QStringLiteral("y"), 3,
         QStringLiteral("x")},
        {"combining accent kept whole", QStringLiteral("x") + eAcute + QStringLiteral("y"), 4,
         QStringLiteral("x") + eAcute},
        {"two combining marks not split", aMarks + aMarks, 9, aMarks},
        {"cjk", cjk.repeated(9), 24, cjk.repeated(8)},
        {"cjk one byte short", cjk.repeated(3), 8, cjk.repeated(2)},
        {"zwj sequence not split", QStringLiteral("a") + family, 18, QStringLiteral("a")},
        {"zwj sequence fits", QStringLiteral("a") + family, 19, QStringLiteral("a") + family},
        {"first character too big", flag + QStringLiteral("a"), 4, QString()},
        // The first character that does not fit ends the name, even if a later one would.
        {"no skipping ahead", cjk + cjk + QStringLiteral("a"), 4, cjk},
        {"zero limit", QStringLiteral("abc"), 0, QString()},
        {"negative limit", QStringLiteral("abc"), -5, QString()},
        {"empty name", QString(), 24, QString()},
    };
    for (const TruncationRow& row : rows) {
        const QString result = CustomEqualizer::truncatedName(row.name, row.maxBytes);
        EXPECT_EQ(result.toStdString(), row.expected.toStdString()) << row.label;
        EXPECT_LE(result.toUtf8().size(), std::max(row.maxBytes, 0)) << row.label;
    }
}

TEST(CustomEqualizer, LowestFreeID) {
    const std::vector<std::pair<std::vector<int>, int>> rows{
        {{}, 100},
        {{100, 101, 103}, 102},
        {{101}, 100},
        {{7, 250}, 100},
        {{103, 100, 102, 101}, 104},
        {{100, 100, 101}, 102},
        {{-5, 99, 100, 255}, 101},
    };
    for (const auto& [used, expected] : rows) {
        EXPECT_EQ(CustomEqualizer::lowestFreeID(used), expected);
    }
}

TEST(CustomEqualizer, BuiltFromFieldsAndComparedByValue) {
    const CustomEqualizer a{101, QStringLiteral("Mine"), CustomEqualizer::flat()};
    CustomEqualizer b = a;
    EXPECT_EQ(a, b);
    b.gains[9] = 60;
    EXPECT_NE(a, b);
    b = a;
    b.name = QStringLiteral("mine");
    EXPECT_NE(a, b);
}

} // namespace
} // namespace tavelin
