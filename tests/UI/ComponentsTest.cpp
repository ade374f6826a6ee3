#include "Components/SoftShadow.h"
#include "Theme/AppTheme.h"
#include "Theme/ThemeStyle.h"
#include "support/QmlHarness.h"

#include <QQuickStyle>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace tavelin;
using namespace tavelin::test;

namespace {

/// A harness whose themed root shows `body` in the given theme.
class Themed {
public:
    explicit Themed(AppTheme theme = AppTheme::gold) {
        h.store->setValue(QStringLiteral("appTheme"), rawValue(theme));
    }
    QQuickItem* show(const QString& body, QSize size = QSize(320, 200)) {
        return h.show(QStringLiteral("ThemedRoot {\n") + body + QStringLiteral("\n}"), size);
    }
    QQuickItem* item(const QString& name) { return h.find<QQuickItem>(name); }

    QmlHarness h;
};

QQuickItem* background(QQuickItem* control) {
    return control->property("background").value<QQuickItem*>();
}

bool isSelectedChip(QQuickItem* chip) {
    return chip->property("isSelected").toBool();
}

QColor colorOf(QObject* object, const char* property) {
    return object->property(property).value<QColor>();
}

QColor withAlpha(QColor color, float alpha) {
    color.setAlphaF(alpha);
    return color;
}

void expectSameColor(const QColor& actual, const QColor& expected, const std::string& what = {}) {
    EXPECT_NEAR(actual.redF(), expected.redF(), 0.005) << what;
    EXPECT_NEAR(actual.greenF(), expected.greenF(), 0.005) << what;
    EXPECT_NEAR(actual.blueF(), expected.blueF(), 0.005) << what;
    EXPECT_NEAR(actual.alphaF(), expected.alphaF(), 0.005) << what;
}

const QString chips = QStringLiteral(R"QML(
    ChipRow {
        objectName: "row"
        width: 300
        options: [{value: 1, title: "Cozy"}, {value: 0, title: "General"}, {value: 2, title: "Ultra"}]
        selection: undefined
        property var pressed: []
        onSelect: (value) => pressed = pressed.concat([value])
    })QML");

} // namespace

TEST(Components, ChipRowSelectsNothingByItselfAndReportsEveryPress) {
    Themed t;
    t.show(chips);
    QQuickItem* row = t.item(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    QQuickItem* general = t.item(QStringLiteral("chip-1"));
    QQuickItem* ultra = t.item(QStringLiteral("chip-2"));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(ultra, nullptr);
    for (const char* name : {"chip-0", "chip-1", "chip-2"}) {
        EXPECT_FALSE(isSelectedChip(t.item(QString::fromLatin1(name)))) << "no selection: " << name;
    }
    EXPECT_NEAR(general->width(), ultra->width(), 1.0) << "chips share the row";

    t.h.click(general);
    t.h.click(general);
    EXPECT_EQ(row->property("pressed").toList(), (QVariantList{0, 0}));
    EXPECT_FALSE(isSelectedChip(general)) << "a press changes nothing by itself";

    row->setProperty("selection", 2);
    EXPECT_TRUE(isSelectedChip(ultra));
    EXPECT_FALSE(isSelectedChip(general));
    t.h.click(ultra);
    EXPECT_EQ(row->property("pressed").toList(), (QVariantList{0, 0, 2}))
        << "the selected chip reports its press again";

    // The code 0 is a selection like any other, not "none".
    row->setProperty("selection", 0);
    EXPECT_TRUE(isSelectedChip(general));
}

TEST(Components, ChipRowWithoutOptionsIsEmpty) {
    Themed t;
    t.show(QStringLiteral(R"QML(ChipRow { objectName: "row"; options: []; selection: 1 })QML"));
    QQuickItem* row = t.item(QStringLiteral("row"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->implicitWidth(), 0);
    EXPECT_EQ(t.item(QStringLiteral("chip-0")), nullptr);
}

TEST(Components, ModeTileReportsEveryPressAndShowsItsInput) {
    Themed t(AppTheme::neon);
    t.show(QStringLiteral(R"QML(
        ModeTile {
            objectName: "tile"; width: 100
            symbol: "waveform.slash"; title: "Noise cancelling"; selected: true
            property int presses: 0
            onClicked: presses += 1
        })QML"));
    QQuickItem* tile = t.item(QStringLiteral("tile"));
    ASSERT_NE(tile, nullptr);
    t.h.click(tile);
    t.h.click(tile);
    EXPECT_EQ(tile->property("presses").toInt(), 2);
    EXPECT_TRUE(tile->property("selected").toBool());
    const ThemeStyle style = ThemeStyle::make(AppTheme::neon, QColor(0, 240, 255));
    expectSameColor(colorOf(tile, "foreground"), style.accent,
                    "text on a selected neon tile is the accent");
    tile->setProperty("selected", false);
    expectSameColor(colorOf(tile, "foreground"), style.label());
}

TEST(Components, SwitchesShowTheOwnersValueNotThePress) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        ColumnLayout {
            ToggleRow {
                objectName: "refusing"; icon: "pause.fill"; title: "Pause when removed"; isOn: false
                property var asked: []
                onSwitched: (on) => asked = asked.concat([on])
            }
            ToggleRow {
                objectName: "accepting"; icon: "gamecontroller.fill"; title: "Low latency"; isOn: false
                onSwitched: (on) => isOn = on
            }
        })QML"),
           QSize(320, 120));
    QQuickItem* refusing = t.item(QStringLiteral("refusing"));
    QQuickItem* accepting = t.item(QStringLiteral("accepting"));
    ASSERT_NE(refusing, nullptr);
    const auto switchOf = [](QQuickItem* row) -> QQuickItem* {
        for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
            if (child->inherits("QQuickSwitch")) {
                return child;
            }
        }
        return nullptr;
    };
    QQuickItem* refused = switchOf(refusing);
    QQuickItem* accepted = switchOf(accepting);
    ASSERT_NE(refused, nullptr);
    ASSERT_NE(accepted, nullptr);

    t.h.click(refused);
    EXPECT_EQ(refusing->property("asked").toList(), QVariantList{true}) << "asked once";
    EXPECT_FALSE(refused->property("checked").toBool()) << "shows the owner's value";
    t.h.click(refused);
    EXPECT_EQ(refusing->property("asked").toList(), (QVariantList{true, true}));

    t.h.click(accepted);
    EXPECT_TRUE(accepted->property("checked").toBool());
    accepting->setProperty("isOn", false); // the earbuds put the old value back
    EXPECT_FALSE(accepted->property("checked").toBool()) << "still bound after a flip";
}

TEST(Components, PriorityIconAsksForTheOppositeAndIgnoresPressesWhileDisabled) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        RowLayout {
            PriorityIcon {
                objectName: "on"; systemName: "lock.fill"; isOn: true; help: "Prioritize all audio"
                property var asked: []
                onSwitched: (value) => asked = asked.concat([value])
            }
            PriorityIcon {
                objectName: "off"; systemName: "bell.badge.fill"; isOn: false; help: "Voice"
                property var asked: []
                onSwitched: (value) => asked = asked.concat([value])
            }
            PriorityIcon {
                objectName: "disabled"; systemName: "bell.badge.fill"; isOn: true; enabled: false
                help: "Voice"
                property var asked: []
                onSwitched: (value) => asked = asked.concat([value])
            }
        })QML"));
    QQuickItem* on = t.item(QStringLiteral("on"));
    QQuickItem* off = t.item(QStringLiteral("off"));
    QQuickItem* disabled = t.item(QStringLiteral("disabled"));
    ASSERT_TRUE(on && off && disabled);
    EXPECT_EQ(on->width(), 26);
    EXPECT_EQ(background(on)->property("cornerRadius").toReal(), 13) << "a circle";

    t.h.click(on);
    t.h.click(off);
    t.h.click(disabled);
    EXPECT_EQ(on->property("asked").toList(), QVariantList{false});
    EXPECT_EQ(off->property("asked").toList(), QVariantList{true});
    EXPECT_TRUE(disabled->property("asked").toList().isEmpty());
    EXPECT_TRUE(on->property("isOn").toBool()) << "looks unchanged until the owner rebuilds it";
    EXPECT_DOUBLE_EQ(disabled->opacity(), 0.4);
    EXPECT_DOUBLE_EQ(on->opacity(), 1.0);
    EXPECT_TRUE(background(disabled)->property("selected").toBool()) << "still shows on";
}

TEST(Components, SliderWritesOnceOnReleaseAndPreviewsWhileDragging) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        BoundSlider {
            objectName: "slider"; width: 300; from: 0; to: 10; stepSize: 1; current: 2
            property var commits: []
            property var previews: []
            onCommit: (value) => commits = commits.concat([value])
            onPreview: (value) => previews = previews.concat([value])
        })QML"));
    auto* slider = t.item(QStringLiteral("slider"));
    ASSERT_NE(slider, nullptr);
    auto* handle = slider->property("handle").value<QQuickItem*>();
    ASSERT_NE(handle, nullptr);
    const QPointF from = QmlHarness::centre(handle);
    const QPointF to = slider->mapToScene(QPointF(slider->width() - 2, slider->height() / 2));
    t.h.drag(from, to, 6);

    const QVariantList commits = slider->property("commits").toList();
    ASSERT_EQ(commits.size(), 1) << "one write, on release";
    EXPECT_EQ(commits.front().toDouble(), 10.0);
    EXPECT_GE(slider->property("previews").toList().size(), 2);
    EXPECT_EQ(slider->property("value").toDouble(), 2.0)
        << "back to the owner's value, which did not change";
    slider->setProperty("current", 7);
    EXPECT_EQ(slider->property("value").toDouble(), 7.0) << "still bound";
}

TEST(Components, PickerShowsTheSelectionAndReportsTheChoice) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        BoundPicker {
            objectName: "picker"; width: 220
            options: [{value: 17, title: "Adaptive EQ"}, {value: 5, title: "<i>Mine</i>"}]
            selection: 5
            property var chosen: []
            onSelect: (value) => chosen = chosen.concat([value])
        })QML"));
    QQuickItem* picker = t.item(QStringLiteral("picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("displayText").toString(), QStringLiteral("<i>Mine</i>"));
    QMetaObject::invokeMethod(picker, "activated", Q_ARG(int, 0));
    EXPECT_EQ(picker->property("chosen").toList(), QVariantList{17});
    EXPECT_EQ(picker->property("currentIndex").toInt(), 1) << "shows the owner's value";
    picker->setProperty("selection", 17);
    EXPECT_EQ(picker->property("displayText").toString(), QStringLiteral("Adaptive EQ"));
    picker->setProperty("selection", 99);
    EXPECT_EQ(picker->property("displayText").toString(), QString());
}

TEST(Components, ButtonStylesDimWhilePressedAndColourTheirLabel) {
    for (const AppTheme theme : {AppTheme::gold, AppTheme::neon}) {
        Themed t(theme);
        t.show(QStringLiteral(R"QML(
            RowLayout {
                AccentButton { objectName: "accent"; text: "Connect" }
                QuietButton { objectName: "quiet"; text: "Disconnect" }
                StyledButton { objectName: "any"; accent: true; text: "Connect" }
            })QML"));
        QQuickItem* accent = t.item(QStringLiteral("accent"));
        QQuickItem* quiet = t.item(QStringLiteral("quiet"));
        QQuickItem* any = t.item(QStringLiteral("any"));
        ASSERT_TRUE(accent && quiet && any);
        const ThemeStyle style = ThemeStyle::make(theme, QColor(0, 240, 255));
        expectSameColor(colorOf(accent, "foreground"),
                        theme == AppTheme::neon ? style.accent : style.onAccent);
        expectSameColor(colorOf(quiet, "foreground"), style.label());
        EXPECT_TRUE(background(accent)->property("selected").toBool());
        EXPECT_FALSE(background(quiet)->property("selected").toBool());
        EXPECT_TRUE(background(quiet)->property("capsule").toBool());
        EXPECT_EQ(accent->implicitWidth(), any->implicitWidth()) << "the same look either way";
        EXPECT_EQ(accent->property("leftPadding").toReal(), 14);
        EXPECT_EQ(quiet->property("leftPadding").toReal(), 12);

        QTest::mousePress(t.h.window.get(), Qt::LeftButton, {},
                          QmlHarness::centre(accent).toPoint());
        EXPECT_DOUBLE_EQ(accent->opacity(), 0.8);
        QTest::mouseRelease(t.h.window.get(), Qt::LeftButton, {},
                            QmlHarness::centre(accent).toPoint());
        QTest::mousePress(t.h.window.get(), Qt::LeftButton, {},
                          QmlHarness::centre(quiet).toPoint());
        EXPECT_DOUBLE_EQ(quiet->opacity(), 0.7);
        QTest::mouseRelease(t.h.window.get(), Qt::LeftButton, {},
                            QmlHarness::centre(quiet).toPoint());
        EXPECT_DOUBLE_EQ(quiet->opacity(), 1.0);
    }
}

TEST(Components, IconBadgeScalesItsSymbolAndCorners) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        RowLayout {
            IconBadge { objectName: "small"; systemName: "earbuds"; size: 24 }
            IconBadge { objectName: "large"; systemName: "earbuds"; size: 32 }
        })QML"));
    for (const auto& [name, side, symbol, radius] :
         {std::tuple{"small", 24.0, 12.0, 6.72}, std::tuple{"large", 32.0, 16.0, 8.96}}) {
        QQuickItem* badge = t.item(QString::fromLatin1(name));
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->width(), side);
        const QList<QQuickItem*> parts = badge->childItems();
        ASSERT_EQ(parts.size(), 3);
        EXPECT_NEAR(parts[0]->property("radius").toReal(), radius, 1e-9);
        EXPECT_EQ(parts[2]->property("size").toReal(), symbol) << name;
    }
}

TEST(Components, SelectableBackgroundShapesAndGlowPerTheme) {
    struct Case {
        AppTheme theme;
        bool glows;
        qreal blur;
        qreal offset;
    };
    for (const Case& c : {Case{AppTheme::gold, true, 6, 2}, Case{AppTheme::neon, true, 9, 0},
                          Case{AppTheme::white, false, 6, 2}, Case{AppTheme::glass, false, 6, 2},
                          Case{AppTheme::classic, true, 6, 2}}) {
        Themed t(c.theme);
        t.show(QStringLiteral(R"QML(
            Column {
                SelectableBackground { objectName: "pill"; width: 80; height: 40; selected: true; radius: 3; capsule: true }
                SelectableBackground { objectName: "pill2"; width: 80; height: 40; selected: true; radius: 30; capsule: true }
                SelectableBackground { objectName: "tile"; width: 80; height: 60; selected: false; radius: 11; capsule: false }
            })QML"));
        QQuickItem* pill = t.item(QStringLiteral("pill"));
        QQuickItem* tile = t.item(QStringLiteral("tile"));
        ASSERT_TRUE(pill && tile);
        EXPECT_EQ(pill->property("cornerRadius").toReal(), 14) << "radius ignored for pills";
        EXPECT_EQ(t.item(QStringLiteral("pill2"))->property("cornerRadius").toReal(), 14);
        EXPECT_EQ(tile->property("cornerRadius").toReal(), 11);

        auto* shadow = pill->findChild<SoftShadow*>();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->isVisible(), c.glows) << rawValue(c.theme).toStdString();
        EXPECT_EQ(shadow->blur(), c.blur);
        EXPECT_EQ(shadow->offsetY(), c.offset);
        EXPECT_FALSE(tile->findChild<SoftShadow*>()->isVisible()) << "unselected: no glow";
    }
}

TEST(Components, NeonSurfacesAreFaintFillsWithAccentBorders) {
    Themed t(AppTheme::neon);
    t.show(QStringLiteral(R"QML(
        Column {
            SelectableBackground { objectName: "on"; width: 80; height: 40; selected: true; radius: 11; capsule: false }
            SelectableBackground { objectName: "off"; width: 80; height: 40; selected: false; radius: 11; capsule: false }
        })QML"));
    const ThemeStyle style = ThemeStyle::make(AppTheme::neon, QColor(0, 240, 255));
    const auto fillOf = [&](const char* name) {
        for (QQuickItem* part : t.item(QString::fromLatin1(name))->childItems()) {
            if (part->inherits("QQuickRectangle")) {
                return part;
            }
        }
        return static_cast<QQuickItem*>(nullptr);
    };
    QQuickItem* on = fillOf("on");
    QQuickItem* off = fillOf("off");
    ASSERT_TRUE(on && off);
    expectSameColor(colorOf(on, "color"), withAlpha(style.accent, 0.16F));
    auto* onBorder = on->property("border").value<QObject*>();
    auto* offBorder = off->property("border").value<QObject*>();
    EXPECT_EQ(onBorder->property("width").toReal(), 1.5);
    expectSameColor(colorOf(onBorder, "color"), style.accent);
    expectSameColor(colorOf(off, "color"), style.tile);
    EXPECT_EQ(offBorder->property("width").toReal(), 1.0);
    expectSameColor(colorOf(offBorder, "color"), withAlpha(style.accent, 0.22F));
}

TEST(Components, CardPadsItsContentAndTakesTheOfferedWidth) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        ColumnLayout {
            width: 300
            Card {
                objectName: "card"
                padding: 10
                Item { objectName: "content"; implicitWidth: 20; implicitHeight: 14 }
            }
        })QML"));
    QQuickItem* card = t.item(QStringLiteral("card"));
    QQuickItem* content = t.item(QStringLiteral("content"));
    ASSERT_TRUE(card && content);
    EXPECT_EQ(card->width(), 300) << "spans the offered width although its content is narrow";
    EXPECT_EQ(card->height(), 34);
    EXPECT_EQ(content->mapToItem(card, QPointF(0, 0)), QPointF(10, 10));
    EXPECT_EQ(content->width(), 280);
}

TEST(Components, SectionLabelUsesTheAccentOnlyInNeon) {
    for (const AppTheme theme : allAppThemes) {
        Themed t(theme);
        t.show(QStringLiteral(
            R"QML(SectionLabel { objectName: "label"; title: "Noise control" })QML"));
        QQuickItem* label = t.item(QStringLiteral("label"));
        ASSERT_NE(label, nullptr);
        const ThemeStyle style = ThemeStyle::make(theme, QColor(0, 240, 255));
        expectSameColor(colorOf(label, "color"), theme == AppTheme::neon
                                                     ? withAlpha(style.accent, 0.85F)
                                                     : style.secondaryLabel());
        expectPlainTextOnly(label);
    }
}

TEST(Components, OutsideTextIsNeverReadAsMarkup) {
    Themed t;
    QQuickItem* root = t.show(QStringLiteral(R"QML(
        ColumnLayout {
            SectionLabel { title: "<b>x</b>" }
            ModeTile { symbol: "earbuds"; title: "<b>x</b>"; selected: true }
            ChipRow { options: [{value: 1, title: "<b>x</b>"}]; selection: 1 }
            ToggleRow { icon: "earbuds"; title: "<b>x</b>"; isOn: true }
            AccentButton { text: "<b>x</b>" }
            QuietButton { text: "<b>x</b>" }
            BoundPicker { options: [{value: 1, title: "<b>x</b>"}]; selection: 1 }
            PlainText { text: "<b>x</b>" }
        })QML"),
                              QSize(320, 400));
    ASSERT_NE(root, nullptr);
    expectPlainTextOnly(root);
}

TEST(Components, AHoverHintLoadsItsTooltipOnlyOnceWantedAndKeepsIt) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        Item {
            objectName: "target"
            width: 120
            height: 40
            HoverHint {
                objectName: "hint"
                text: "Says what it does"
            }
        }
    )QML"));
    QQuickItem* hint = t.item(QStringLiteral("hint"));
    ASSERT_NE(hint, nullptr);
    // Never shown: the controls' tooltip is not even loaded.
    EXPECT_EQ(hint->property("item").value<QObject*>(), nullptr);

    hint->setProperty("shown", true);
    QmlHarness::settle();
    auto* bubble = hint->property("item").value<QQuickItem*>();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->width(), 120) << "the tooltip sits where one on the target would";
    QObject* tip = nullptr;
    for (QObject* child : bubble->children()) {
        if (child->inherits("QQuickToolTip")) {
            tip = child;
        }
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Says what it does"));
    hint->setProperty("text", QStringLiteral("Says something else"));
    EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Says something else"));

    // The pointer leaves: the hint goes, the loaded tooltip stays for the next time.
    hint->setProperty("shown", false);
    QmlHarness::settle();
    EXPECT_EQ(hint->property("item").value<QQuickItem*>(), bubble);
    EXPECT_FALSE(bubble->property("shown").toBool());
}

TEST(Components, TheControlsTakeTheFusionStyleWhenTheUserChoseNone) {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) {
        GTEST_SKIP() << "a style is chosen in the environment";
    }
    QmlHarness h;
    ASSERT_NE(h.create(QStringLiteral("Button { text: \"Go\" }")), nullptr);
    EXPECT_EQ(QQuickStyle::name(), QStringLiteral("Fusion"));
}

// The panel's buttons are plain Qt Quick items; they keep what the controls' buttons gave.
TEST(Components, AButtonLaysOutItsPartsAndClicksOnlyOnACompletedPress) {
    Themed t;
    t.show(QStringLiteral(R"QML(
        ButtonBase {
            objectName: "button"
            property int clicks: 0
            x: 20; y: 20
            leftPadding: 10; rightPadding: 6; topPadding: 4; bottomPadding: 2
            contentItem: Item { objectName: "content"; implicitWidth: 50; implicitHeight: 20 }
            background: Rectangle { objectName: "background"; implicitHeight: 40 }
            onClicked: clicks++
        })QML"));
    QQuickItem* button = t.item(QStringLiteral("button"));
    QQuickItem* content = t.item(QStringLiteral("content"));
    QQuickItem* back = t.item(QStringLiteral("background"));
    ASSERT_TRUE(button && content && back);
    EXPECT_EQ(button->size(), QSizeF(66, 40)) << "content and padding, or a taller background";
    EXPECT_EQ(QRectF(content->position(), content->size()), QRectF(10, 4, 50, 34));
    EXPECT_EQ(QRectF(back->position(), back->size()), QRectF(0, 0, 66, 40));
    const auto clicks = [&] { return button->property("clicks").toInt(); };
    QQuickWindow* window = t.h.window.get();

    const QPoint inside = QmlHarness::centre(button).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(button->property("pressed").toBool());
    QTest::mouseRelease(window, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks(), 1);
    QTest::mousePress(window, Qt::LeftButton, {}, inside);
    QTest::mouseMove(window, QPoint(200, 150));
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(clicks(), 1) << "released away from the button";

    window->requestActivate();
    button->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyPress(window, Qt::Key_Space);
    EXPECT_TRUE(button->property("pressed").toBool());
    EXPECT_EQ(clicks(), 1) << "Space clicks as it comes up";
    QTest::keyRelease(window, Qt::Key_Space);
    EXPECT_EQ(clicks(), 2);
    QTest::keyPress(window, Qt::Key_Space);
    button->setFocus(false);
    QTest::keyRelease(window, Qt::Key_Space);
    EXPECT_FALSE(button->property("pressed").toBool());
    EXPECT_EQ(clicks(), 2) << "the focus left while Space was down";

    button->setEnabled(false);
    t.h.click(button);
    EXPECT_EQ(clicks(), 2);
}
