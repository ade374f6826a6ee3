#include "Theme/ThemeStyle.h"
#include "Theme/AppTheme.h"
#include "Theme/Color.h"
#include "Theme/Contrast.h"
#include "Theme/Palette.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tavelin;

namespace {

// Platform colours chosen to be told apart from every fixed colour of the palettes.
const SystemColors systemColors{QColor::fromRgbF(0.1F, 0.3F, 0.9F),
                                QColor::fromRgbF(0.2F, 0.2F, 0.25F),
                                QColor::fromRgbF(0.93F, 0.93F, 0.92F), QColor(Qt::cyan)};
const QColor neonColor = QColor::fromRgbF(1.0F, 0.0F, 0.6F);

QColor styleRgb(float r, float g, float b, float a = 1) {
    return QColor::fromRgbF(r, g, b, a);
}
QColor grey(float w, float a = 1) {
    return styleRgb(w, w, w, a);
}
QColor at(QColor c, float a) {
    c.setAlphaF(a);
    return c;
}

std::string describe(const std::optional<QColor>& c) {
    return c ? c->name(QColor::HexArgb).toStdString() : std::string("none");
}

void expectColor(const std::optional<QColor>& actual, const std::optional<QColor>& expected,
                 const char* field, AppTheme theme) {
    ASSERT_EQ(actual.has_value(), expected.has_value())
        << rawValue(theme).toStdString() << "." << field;
    if (!actual) {
        return;
    }
    EXPECT_EQ(actual->rgba64(), expected->rgba64())
        << rawValue(theme).toStdString() << "." << field << ": " << describe(actual) << " vs "
        << describe(expected);
}

struct Row {
    AppTheme theme;
    QColor accent, accentTop, accentBottom, onAccent;
    std::optional<QColor> background;
    QColor card, tile, cardStroke;
    std::optional<QColor> glow;
    QColor batteryGood;
    std::optional<ColorScheme> scheme;
    std::optional<QColor> text;
};

std::vector<Row> palettes() {
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor clear(Qt::transparent);
    const QColor primary = systemColors.primary;
    const QColor sysAccent = systemColors.accent;
    const QColor gold = styleRgb(0.88F, 0.70F, 0.34F);
    const QColor red = styleRgb(0.96F, 0.34F, 0.30F);
    return {
        {AppTheme::gold, gold, styleRgb(0.95F, 0.80F, 0.48F), styleRgb(0.74F, 0.54F, 0.20F),
         styleRgb(0.13F, 0.09F, 0.02F), styleRgb(0.075F, 0.064F, 0.048F), at(white, 0.06F),
         at(white, 0.07F), clear, at(gold, 0.35F), gold, ColorScheme::dark, grey(0.96F)},
        {AppTheme::black, grey(0.92F), grey(0.97F), grey(0.74F), grey(0.06F),
         styleRgb(0.045F, 0.045F, 0.05F), at(white, 0.065F), at(white, 0.07F), clear,
         at(white, 0.16F), grey(0.90F), ColorScheme::dark, grey(0.96F)},
        {AppTheme::white, grey(0.12F), grey(0.22F), grey(0.07F), white,
         styleRgb(0.965F, 0.96F, 0.945F), at(black, 0.05F), at(black, 0.055F), clear, std::nullopt,
         grey(0.16F), ColorScheme::light, grey(0.09F)},
        {AppTheme::neon, neonColor, neonColor, neonColor, black, black, at(neonColor, 0.05F),
         at(neonColor, 0.07F), at(neonColor, 0.28F), at(neonColor, 0.75F), neonColor,
         ColorScheme::dark, grey(0.96F)},
        // The selected surfaces' gradient is deepened where white captions on it would not
        // be legible (the glass theme keeps a margin for its 85% fill).
        {AppTheme::glass, sysAccent, Contrast::legible(sysAccent, white, 7.0),
         Contrast::legible(sysAccent, white, 7.0), white, std::nullopt, at(primary, 0.07F),
         at(primary, 0.08F), at(primary, 0.10F), std::nullopt, sysAccent, std::nullopt,
         std::nullopt},
        {AppTheme::classic, red, Contrast::legible(red, white, 4.5), styleRgb(0.80F, 0.14F, 0.25F),
         white, std::nullopt, at(primary, 0.06F), at(primary, 0.07F), clear, at(red, 0.35F),
         styleRgb(0.20F, 0.78F, 0.40F), std::nullopt, std::nullopt},
    };
}

} // namespace

TEST(ThemeStyle, EveryThemeHasItsPalette) {
    for (const Row& row : palettes()) {
        const ThemeStyle s = ThemeStyle::make(row.theme, neonColor, systemColors);
        EXPECT_EQ(s.theme, row.theme);
        expectColor(s.accent, row.accent, "accent", row.theme);
        expectColor(s.accentTop, row.accentTop, "accentTop", row.theme);
        expectColor(s.accentBottom, row.accentBottom, "accentBottom", row.theme);
        expectColor(s.onAccent, row.onAccent, "onAccent", row.theme);
        expectColor(s.background, row.background, "background", row.theme);
        expectColor(s.card, row.card, "card", row.theme);
        expectColor(s.tile, row.tile, "tile", row.theme);
        expectColor(s.cardStroke, row.cardStroke, "cardStroke", row.theme);
        expectColor(s.glow, row.glow, "glow", row.theme);
        expectColor(s.batteryGood, row.batteryGood, "batteryGood", row.theme);
        EXPECT_EQ(s.scheme, row.scheme) << rawValue(row.theme).toStdString();
        expectColor(s.text, row.text, "text", row.theme);
    }
}

// Small text in every theme: captions on selected surfaces, secondary text and warnings on
// the backdrop and on cards, against light and dark desktops for the themes that follow it.
// Marks that carry meaning (the focus ring, the outlines of radio buttons, switches and text
// fields) reach 3:1 there.
TEST(ThemeStyle, SmallTextIsLegibleInEveryTheme) {
    const SystemColors light{QColor(0x30, 0x8c, 0xc6), QColor(Qt::black), QColor(0xef, 0xef, 0xef),
                             QColor(Qt::cyan)};
    const SystemColors dark{QColor(0x3d, 0xae, 0xe9), QColor(0xfc, 0xfc, 0xfc),
                            QColor(0x20, 0x23, 0x26), QColor(Qt::cyan)};
    for (const SystemColors& system : {light, dark}) {
        for (const AppTheme theme : allAppThemes) {
            SCOPED_TRACE(rawValue(theme).toStdString());
            const ThemeStyle s = ThemeStyle::make(theme, neonColor, system);
            const QColor surface = s.surface();
            const QColor card = Contrast::over(s.card, surface);
            for (const QColor& back : {surface, card}) {
                EXPECT_GE(Contrast::ratio(Contrast::over(s.secondaryLabel(), back), back), 4.5);
                EXPECT_GE(Contrast::ratio(Contrast::over(s.warning(), back), back), 4.5);
                EXPECT_GE(Contrast::ratio(Contrast::over(s.label(), back), back), 4.5);
                EXPECT_GE(Contrast::ratio(s.focusRing(), back), 3.0);
                EXPECT_GE(Contrast::ratio(Contrast::over(s.outline(), back), back), 3.0);
            }
            if (theme != AppTheme::neon) {
                EXPECT_GE(Contrast::ratio(s.onAccent, s.accentTop), 4.5);
                EXPECT_GE(Contrast::ratio(s.onAccent, s.accentBottom), 4.5);
            }
        }
    }
    EXPECT_NEAR(Contrast::ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(Contrast::ratio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
}

TEST(ThemeStyle, DerivedColoursFollowTheTheme) {
    for (const AppTheme theme : allAppThemes) {
        const ThemeStyle s = ThemeStyle::make(theme, neonColor, systemColors);
        // Text on a selected surface: the accent in neon, onAccent elsewhere.
        EXPECT_EQ(s.accentText(), theme == AppTheme::neon ? s.accent : s.onAccent);
        // Ordinary text: the theme's own, else the system's.
        EXPECT_EQ(s.label(), s.text.value_or(systemColors.primary));
        // The backdrop: glass paints none, classic the system's window colour.
        const std::optional<QColor> backdrop = s.backdrop();
        if (theme == AppTheme::glass) {
            EXPECT_FALSE(backdrop.has_value());
        } else {
            ASSERT_TRUE(backdrop.has_value());
            EXPECT_EQ(*backdrop, s.background.value_or(systemColors.windowBackground));
        }
    }
}

TEST(ThemeStyle, OutsideAnyRootTheStyleIsClassicWithCyan) {
    const ThemeStyle s = ThemeStyle::fallback();
    EXPECT_EQ(s.theme, AppTheme::classic);
    EXPECT_EQ(s.system.cyan, QColor(Qt::cyan));
}

TEST(AppTheme, RawValuesAreTheCaseNamesInOrder) {
    QStringList names;
    for (const AppTheme theme : allAppThemes) {
        names << rawValue(theme);
        EXPECT_EQ(appTheme(rawValue(theme)), theme);
    }
    EXPECT_EQ(names, (QStringList{"gold", "black", "white", "neon", "glass", "classic"}));
    for (const QString& other :
         {QString(), QStringLiteral("Gold"), QStringLiteral(" gold"), QStringLiteral("purple")}) {
        EXPECT_EQ(appTheme(other), std::nullopt) << other.toStdString();
        EXPECT_EQ(appThemeOrDefault(other), AppTheme::gold);
    }
}

TEST(Color, ReadsSixHexDigitsBetweenAnyNumberSigns) {
    const QColor expected = QColor::fromRgbF(0x12 / 255.0F, 0xAB / 255.0F, 0xEF / 255.0F);
    for (const char* text : {"#12ABEF", "12abef", "##12AbEf", "12ABEF#", "#12ABEF##"}) {
        EXPECT_EQ(Color::fromHex(QString::fromLatin1(text)).rgba64(), expected.rgba64()) << text;
    }
    const QColor fallback = QColor::fromRgbF(0, 0.94F, 1);
    for (const char* text : {"", "#", "#FFF", "#FF00FF00", "#12ABEG", "#12 ABE", "+12ABE", "0x12AB",
                             "#-12ABE", "#12#ABE"}) {
        EXPECT_EQ(Color::fromHex(QString::fromLatin1(text)).rgba64(), fallback.rgba64()) << text;
    }
    EXPECT_EQ(Color::fromHex(u"#00F0FF").rgba64(), QColor::fromRgbF(0, 240 / 255.0F, 1).rgba64())
        << "the default neon colour";
}

TEST(Color, WritesUpperCaseHexRoundingHalvesAway) {
    EXPECT_EQ(Color::hexString(Color::fallback()), QStringLiteral("#00F0FF"))
        << "0.94 x 255 = 239.7 rounds to 240";
    for (const char* text : {"#12ABEF", "#000000", "#FFFFFF", "#00F0FF", "#7F8081"}) {
        EXPECT_EQ(Color::hexString(Color::fromHex(QString::fromLatin1(text))),
                  QString::fromLatin1(text));
    }
    EXPECT_EQ(Color::hexString(Color::fromHex(u"a0b1c2")), QStringLiteral("#A0B1C2"));
    // 0.5 x 255 = 127.5 rounds up; opacity is left out.
    EXPECT_EQ(Color::hexString(QColor::fromRgbF(0.5F, 0, 1, 0.3F)), QStringLiteral("#8000FF"));
    EXPECT_EQ(Color::hexString(QColor()), QStringLiteral("#00FFFF")) << "no colour: cyan";
    EXPECT_EQ(Color::hexString(Palette::good()), QStringLiteral("#33C766"));
}
