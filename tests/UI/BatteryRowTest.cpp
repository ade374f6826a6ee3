#include "Theme/AppTheme.h"
#include "Theme/MotionPreference.h"
#include "Theme/ThemeStyle.h"
#include "support/QmlHarness.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tavelin;
using namespace tavelin::test;

namespace {

QColor rowRgb(double r, double g, double b) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

const QColor rowGray = rowRgb(0.56, 0.56, 0.58);
const QColor rowOrange = rowRgb(1.0, 0.58, 0.0);
const QColor rowRed = rowRgb(1.0, 0.23, 0.19);

void expectSameRowColor(const QColor& actual, const QColor& expected) {
    EXPECT_NEAR(actual.redF(), expected.redF(), 0.005);
    EXPECT_NEAR(actual.greenF(), expected.greenF(), 0.005);
    EXPECT_NEAR(actual.blueF(), expected.blueF(), 0.005);
}

/// One tile, or a row, in a themed root.
class Tiles {
public:
    explicit Tiles(AppTheme chosen = AppTheme::gold) : theme(chosen) {
        h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
    }
    QQuickItem* tile(std::optional<int> level = 50, bool charging = false) {
        h.show(QStringLiteral(R"QML(
            ThemedRoot {
                BatteryTile {
                    objectName: "tile"
                    width: 110
                    icon: "l.circle.fill"
                    title: "Left"
                    level: %1
                    charging: %2
                }
            })QML")
                   .arg(level ? QString::number(*level) : QStringLiteral("undefined"))
                   .arg(charging ? QStringLiteral("true") : QStringLiteral("false")),
               QSize(140, 120));
        return h.find<QQuickItem>(QStringLiteral("tile"));
    }
    QQuickItem* row(const QString& battery) {
        h.show(QStringLiteral("ThemedRoot { BatteryRow { objectName: \"row\"; width: 312; "
                              "battery: (%1) } }")
                   .arg(battery),
               QSize(340, 120));
        return h.find<QQuickItem>(QStringLiteral("row"));
    }
    QString levelText(const QString& tile) const {
        return h.find<QQuickItem>(QStringLiteral("levelText"), h.find(tile))
            ->property("text")
            .toString();
    }
    ThemeStyle style() const { return ThemeStyle::make(theme, QColor(0, 240, 255)); }

    AppTheme theme;
    QmlHarness h;
};

} // namespace

TEST(BatteryTile, LevelColourWarnsOnlyWhenLowAndNotCharging) {
    struct Case {
        std::optional<int> level;
        bool charging;
        std::optional<QColor> color; // absent: the theme's good colour
    };
    const std::vector<Case> cases{
        {15, false, rowRed},
        {16, false, rowOrange},
        {30, false, rowOrange},
        {31, false, {}},
        {0, false, rowRed},
        {100, false, {}},
        {5, true, {}},
        {30, true, {}},
        {std::nullopt, false, rowGray},
        {std::nullopt, true, rowGray},
    };
    for (const AppTheme theme : {AppTheme::gold, AppTheme::white}) {
        Tiles t(theme);
        QQuickItem* tile = t.tile();
        ASSERT_NE(tile, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << rawValue(theme).toStdString() << " level " << c.level.value_or(-1)
                         << " charging " << c.charging);
            tile->setProperty("level", c.level ? QVariant(*c.level) : QVariant());
            tile->setProperty("charging", c.charging);
            expectSameRowColor(tile->property("levelColor").value<QColor>(),
                               c.color.value_or(t.style().batteryGood));
        }
    }
}

TEST(BatteryTile, LevelTextAndBarFollowTheLevel) {
    Tiles t;
    QQuickItem* tile = t.tile();
    ASSERT_NE(tile, nullptr);
    auto* bar = t.h.find<QQuickItem>(QStringLiteral("bar"));
    auto* fill = t.h.find<QQuickItem>(QStringLiteral("barFill"));
    ASSERT_GT(bar->width(), 50.0);

    struct Case {
        QVariant level;
        const char* text;
        double fraction;
    };
    for (const Case& c :
         {Case{85, "85%", 0.85}, Case{0, "0%", 0.0}, Case{{}, "–", 0.0}, Case{100, "100%", 1.0}}) {
        SCOPED_TRACE(c.text);
        tile->setProperty("level", c.level);
        QmlHarness::settle();
        EXPECT_EQ(t.levelText("tile"), QString::fromUtf8(c.text));
        EXPECT_NEAR(fill->width(), bar->width() * c.fraction, 0.01);
        EXPECT_DOUBLE_EQ(bar->width(), tile->width() - 20) << "the track keeps its width";
    }
}

TEST(BatteryRow, EarbudsFallBackToTheOverallLevelAndTheCaseShowsOnlyWhenKnown) {
    {
        Tiles t;
        t.row(QStringLiteral("{global: 70, left: undefined, right: 64, caseLevel: undefined, "
                             "chargingLeft: false, chargingRight: true, chargingCase: false}"));
        EXPECT_EQ(t.levelText("leftTile"), QStringLiteral("70%"));
        EXPECT_EQ(t.levelText("rightTile"), QStringLiteral("64%"));
        EXPECT_TRUE(
            t.h.find<QQuickItem>(QStringLiteral("rightTile"))->property("charging").toBool());
        EXPECT_FALSE(t.h.find<QQuickItem>(QStringLiteral("caseTile"))->isVisible());
        auto* left = t.h.find<QQuickItem>(QStringLiteral("leftTile"));
        auto* right = t.h.find<QQuickItem>(QStringLiteral("rightTile"));
        EXPECT_NEAR(left->width(), right->width(), 1.0) << "two tiles share the row";
        EXPECT_GT(left->width(), 140.0);
    }
    {
        Tiles t;
        t.row(QStringLiteral("{global: undefined, left: undefined, right: undefined, "
                             "caseLevel: 40, chargingLeft: false, chargingRight: false, "
                             "chargingCase: true}"));
        EXPECT_EQ(t.levelText("leftTile"), QStringLiteral("–"));
        EXPECT_EQ(t.levelText("rightTile"), QStringLiteral("–"));
        EXPECT_EQ(t.levelText("caseTile"), QStringLiteral("40%"));
        auto* caseTile = t.h.find<QQuickItem>(QStringLiteral("caseTile"));
        EXPECT_TRUE(caseTile->isVisible());
        EXPECT_TRUE(caseTile->property("charging").toBool());
    }
}

TEST(BatteryTile, GlowsAlwaysInNeonAndOtherwiseOnlyWhileCharging) {
    for (const AppTheme theme : allAppThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        Tiles t(theme);
        QQuickItem* tile = t.tile(60, false);
        EXPECT_DOUBLE_EQ(tile->property("glowRadius").toDouble(), theme == AppTheme::neon ? 4 : 0);
        EXPECT_FALSE(t.h.find<QQuickItem>(QStringLiteral("bolt"))->isVisible());
    }
}

TEST(BatteryTile, ChargingBreathesUnlessMotionIsReduced) {
    Tiles t;
    QQuickItem* tile = t.tile(60, false);
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->property("pulse").toBool());

    // Charging starts: still dim in this update, breathing from the next turn on.
    tile->setProperty("charging", true);
    EXPECT_FALSE(tile->property("pulse").toBool());
    EXPECT_DOUBLE_EQ(tile->property("glowRadius").toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(tile->property("boltOpacity").toDouble(), 0.45);
    QmlHarness::settle();
    EXPECT_TRUE(tile->property("pulse").toBool());
    EXPECT_DOUBLE_EQ(tile->property("glowRadius").toDouble(), 10.0);
    EXPECT_TRUE(t.h.find<QQuickItem>(QStringLiteral("bolt"))->isVisible());

    // A level change leaves the breathing alone; the end of charging stops it.
    tile->setProperty("level", 61);
    QmlHarness::settle();
    EXPECT_TRUE(tile->property("pulse").toBool());
    tile->setProperty("charging", false);
    EXPECT_FALSE(tile->property("pulse").toBool());
    EXPECT_DOUBLE_EQ(tile->property("phase").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(tile->property("glowRadius").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(tile->property("barOpacity").toDouble(), 1.0);
    QmlHarness::settle();
    EXPECT_FALSE(tile->property("pulse").toBool());
    EXPECT_FALSE(t.h.find<QQuickItem>(QStringLiteral("bolt"))->isVisible());
}

TEST(BatteryTile, ReducedMotionShowsChargingSteadyAtFullStrength) {
    struct Reduced {
        Reduced() { MotionPreference::shared().setReduceMotion(true); }
        ~Reduced() { MotionPreference::shared().setReduceMotion(false); }
    } reduced;
    Tiles t;
    QQuickItem* tile = t.tile(20, true);
    QmlHarness::settle();
    EXPECT_FALSE(tile->property("pulse").toBool());
    EXPECT_DOUBLE_EQ(tile->property("boltOpacity").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(tile->property("boltGlow").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(tile->property("barOpacity").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(tile->property("glowRadius").toDouble(), 4.0);
    expectSameRowColor(tile->property("levelColor").value<QColor>(), t.style().batteryGood);
}
