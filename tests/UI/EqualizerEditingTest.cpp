#include "Model/EqualizerEditing.h"
#include "Client/EqualizerShare.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace tavelin;

TEST(EqualizerEditingTest, ATypedNameLosesControlsAndLineBreaksThenFitsInTwentyFourBytes) {
    const EqualizerEditing e;
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {QStringLiteral("Bass\nboost"), QStringLiteral("Bassboost")},
        {QStringLiteral("\tA\r\nB\x1b[31mC\x7f"), QStringLiteral("AB[31mC")},
        {QString::fromUtf16(u"Line\u2028two\u2029\u0085"), QStringLiteral("Linetwo")},
        {QStringLiteral("  blanks stay  "), QStringLiteral("  blanks stay  ")},
        {QString(26, QLatin1Char('a')), QString(24, QLatin1Char('a'))},
        {QString(13, QChar(0x00e9)), QString(12, QChar(0x00e9))}, // two bytes each
        {QString::fromUtf16(u"\U0001F3B5").repeated(7),
         QString::fromUtf16(u"\U0001F3B5").repeated(6)},
        // Removed first, so the controls do not count against the bytes.
        {QStringLiteral("\n\n") + QString(24, QLatin1Char('b')), QString(24, QLatin1Char('b'))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e.typedName(c.typed), c.kept) << c.typed.toStdString();
    }
}

TEST(EqualizerEditingTest, TheGainUnderThePointerSnapsHalvesAwayFromZeroAndStopsAtTheEnds) {
    const EqualizerEditing e;
    // On a slider 120 high a place y is the raw gain 60 - y.
    const struct {
        double y;
        int step;
        int gain;
    } cases[] = {
        {-30, 10, 60}, {0, 10, 60},   {60, 10, 0},   {120, 10, -60}, {500, 10, -60},
        {55, 10, 10},  {65, 10, -10}, {55.1, 10, 0}, {64.9, 10, 0},  {25, 10, 40},
        {25, 1, 35},   {3, 4, 56},    {1, 4, 60},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(e.gainAt(c.y, 120, c.step), c.gain) << c.y << " step " << c.step;
    }
    EXPECT_EQ(e.gainAt(95, 190, 10), 0); // exactly half of the editor's height
    EXPECT_EQ(e.gainAt(10, 0, 10), 0);
    EXPECT_EQ(e.gainAt(10, 120, 0), 0);
}

TEST(EqualizerEditingTest, GainsAreSpokenInWholeDecibels) {
    const EqualizerEditing e;
    const struct {
        int gain;
        const char* text;
    } cases[] = {{0, "0 dB"}, {60, "6 dB"}, {-60, "-6 dB"}, {-30, "-3 dB"}, {-4, "0 dB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(e.gainText(c.gain), QLatin1String(c.text)) << c.gain;
    }
    EXPECT_EQ(e.spokenBandName(4), QStringLiteral("1 kHz"));
    EXPECT_EQ(e.bandLabels().size(), 10);
}

TEST(EqualizerEditingTest, OnlyALinkThatCanBeMadeReachesTheClipboard) {
    const EqualizerEditing e;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    const QList<int> gains{0, 10, 20, 30, 40, 50, 60, -10, -20, -30};

    EXPECT_FALSE(e.copyShareLink(QStringLiteral("  "), gains));
    EXPECT_FALSE(e.copyShareLink(QStringLiteral("Warm"), {1, 2, 3}));
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    EXPECT_TRUE(e.copyShareLink(QStringLiteral("Warm & cosy"), gains));
    const auto shared = EqualizerShare::decode(QUrl(clipboard->text()));
    ASSERT_TRUE(shared.has_value()) << clipboard->text().toStdString();
    EXPECT_EQ(shared->name, QStringLiteral("Warm & cosy"));
    EXPECT_EQ(shared->gains, std::vector<int>(gains.begin(), gains.end()));
}
