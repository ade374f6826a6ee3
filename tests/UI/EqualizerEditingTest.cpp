#include "Model/EqualizerEditing.h"
#include "Client/EqualizerShare.h"
#include "Client/SettingsBackup.h"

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

// One rule for a profile's name wherever it goes: what a settings file or a share link
// refuses, the editor drops as it is typed; what they take, it keeps. A name the phone
// stored with a refused character still shares as it looks, and its export says in words
// what is wrong and how to mend it, without quoting the character nobody can see.
TEST(EqualizerEditingTest, TheEditorKeepsExactlyWhatFilesAndLinksTake) {
    const EqualizerEditing e;
    enum class Fate { kept, invisible, control };
    const struct {
        char32_t c;
        Fate fate;
    } rows[] = {
        // Invisible formatting characters.
        {0xFEFF, Fate::invisible},  // zero-width no-break space, byte order mark
        {0x202E, Fate::invisible},  // right-to-left override
        {0x2061, Fate::invisible},  // function application
        {0x206A, Fate::invisible},  // inhibit symmetric swapping
        {0xFFF9, Fate::invisible},  // interlinear annotation anchor
        {0x180E, Fate::invisible},  // Mongolian vowel separator
        {0x200B, Fate::invisible},  // zero-width space
        {0x2066, Fate::invisible},  // left-to-right isolate
        {0xE0001, Fate::invisible}, // language tag
        // Controls.
        {0x0009, Fate::control},
        {0x000A, Fate::control},
        {0x001B, Fate::control},
        {0x007F, Fate::control},
        {0x0085, Fate::control},
        {0x0000, Fate::control},
        // What names from the phone carry: joiners, direction marks, soft hyphen, word
        // joiner, the tags of flag sequences; and plain letters and symbols.
        {0x200D, Fate::kept},
        {0x200C, Fate::kept},
        {0x200E, Fate::kept},
        {0x200F, Fate::kept},
        {0x061C, Fate::kept},
        {0x00AD, Fate::kept},
        {0x2060, Fate::kept},
        {0xE0067, Fate::kept},
        {0x00E9, Fate::kept},
        {0x1F3B5, Fate::kept},
    };
    const QList<int> gains{0, 10, 20, 30, 40, 50, 60, -10, -20, -30};
    for (const auto& row : rows) {
        // Not fromUcs4: it would take a leading U+FEFF for a byte order mark and drop it.
        const QChar pair[] = {QChar(QChar::highSurrogate(row.c)),
                              QChar(QChar::lowSurrogate(row.c))};
        const QString c = QChar::requiresSurrogates(row.c)
                              ? QString(pair, 2)
                              : QString(QChar(static_cast<char16_t>(row.c)));
        const QString name = QStringLiteral("Ab") + c + QStringLiteral("cd");
        const QString visible = row.fate == Fate::kept ? name : QStringLiteral("Abcd");
        const std::string label = QString::number(row.c, 16).toStdString();

        // The editor, typed or pasted.
        EXPECT_EQ(e.typedName(name), visible) << label;
        EXPECT_TRUE(e.nameCanBeSaved(e.typedName(name))) << label;
        EXPECT_EQ(e.nameCanBeSaved(name), row.fate == Fate::kept) << label;

        // A share link that carries the name as it is.
        const QUrl link(QStringLiteral("tavelin://eq?n=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                        QStringLiteral("&g=0,0,0,0,0,0,0,0,0,0"));
        EXPECT_EQ(EqualizerShare::decode(link).has_value(), row.fate == Fate::kept) << label;
        // A link of that profile is one its reader takes, with the name as it looks.
        QClipboard* clipboard = QGuiApplication::clipboard();
        ASSERT_TRUE(e.copyShareLink(name, gains)) << label;
        const auto shared = EqualizerShare::decode(QUrl(clipboard->text()));
        ASSERT_TRUE(shared.has_value()) << label;
        EXPECT_EQ(shared->name, visible) << label;

        // A settings file.
        SettingsBackup backup;
        backup.customProfiles = {{100, name, std::vector<std::int64_t>(10, 0)}};
        const auto problem = backup.validate();
        if (row.fate == Fate::kept) {
            EXPECT_EQ(problem, std::nullopt) << label;
            continue;
        }
        ASSERT_EQ(problem, SettingsBackup::Problem::outOfRange(QStringLiteral("profile name")))
            << label;
        const QString why = row.fate == Fate::invisible
                                ? QStringLiteral("an invisible formatting character")
                                : QStringLiteral("a line break, a tab or another control "
                                                 "character");
        EXPECT_EQ(backup.exportMessage(*problem),
                  QString::fromUtf8("The profile \xE2\x80\x9C") + QStringLiteral("Abcd") +
                      QString::fromUtf8("\xE2\x80\x9D cannot be exported: its name holds ") + why +
                      QStringLiteral(". Rename it on the Equalizer page, then export again."))
            << label;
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
