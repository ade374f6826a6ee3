#include "Support/DisplayText.h"

#include <gtest/gtest.h>

namespace tavelin {
namespace {

struct DisplayCase {
    const char* what;
    QString in;
    QString out;
};

TEST(DisplayTextTest, OutsideTextIsShownAsOneLineThatCannotReorderItsSurroundings) {
    const DisplayCase cases[] = {
        {"plain text is unchanged", QStringLiteral("Bass boost"), QStringLiteral("Bass boost")},
        {"line breaks and separators become one space", QStringLiteral("Bass\n\u2028\r\nBoost"),
         QStringLiteral("Bass Boost")},
        {"leading and trailing breaks go", QStringLiteral("\n Bass\t"), QStringLiteral("Bass")},
        {"escape and other controls become spaces", QStringLiteral("a\x1b[31mb"),
         QStringLiteral("a [31mb")},
        {"bidirectional controls are removed", QStringLiteral("missing_\u202Enosj.txt"),
         QStringLiteral("missing_nosj.txt")},
        {"isolates and marks are removed", QStringLiteral("\u2066a\u2069\u200F\u061Cb"),
         QStringLiteral("ab")},
        {"emoji joiners are kept", QStringLiteral("\U0001F469\u200D\U0001F4BB"),
         QStringLiteral("\U0001F469\u200D\U0001F4BB")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DisplayText::oneLine(c.in), c.out) << c.what;
        EXPECT_EQ(DisplayText::message(c.in), c.out) << c.what;
    }
}

TEST(DisplayTextTest, ALongTextIsCutWithAnEllipsisNeverInsideASurrogatePair) {
    EXPECT_EQ(DisplayText::oneLine(QStringLiteral("abcdef"), 4), QStringLiteral("abc\u2026"));
    EXPECT_EQ(DisplayText::oneLine(QStringLiteral("abcd"), 4), QStringLiteral("abcd"));
    // The pair would straddle the cut: it goes whole.
    EXPECT_EQ(DisplayText::oneLine(QStringLiteral("ab\U0001F3A7cd"), 4),
              QStringLiteral("ab\u2026"));
    EXPECT_EQ(DisplayText::oneLine(QString(5000, QLatin1Char('x'))).size(),
              DisplayText::defaultLimit);
    EXPECT_EQ(DisplayText::message(QString(5000, QLatin1Char('x'))).size(), 5000);
}

} // namespace
} // namespace tavelin
