#include "Link/CommandID.h"
#include "Model/Labels.h"
#include "PanelHarness.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

const QStringList presetTitles{"Adaptive EQ", "Balanced", "Voice", "Bass",  "Classic",
                               "Movie",       "Podcast",  "Games", "Impact"};

QQuickItem* pill(PanelHarness& p) {
    return p.item(QStringLiteral("equalizerMenu"));
}

/// Opens the equalizer menu and returns the titles of its entries in order ("-" for the
/// divider) and the titles carrying the check mark.
struct MenuShown {
    QStringList titles;
    QStringList checked;
};

MenuShown openMenu(PanelHarness& p) {
    p.click(pill(p));
    auto* menu = pill(p)->property("menu").value<QObject*>();
    EXPECT_TRUE(menu != nullptr && menu->property("visible").toBool()) << "the menu opens";
    MenuShown shown;
    const int count = menu != nullptr ? menu->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, i));
        if (entry == nullptr || !entry->isVisible()) {
            continue;
        }
        if (entry->objectName() == QStringLiteral("menuDivider")) {
            shown.titles << QStringLiteral("-");
            continue;
        }
        const QString title = entry->property("title").toString();
        shown.titles << title;
        if (entry->property("isCurrent").toBool()) {
            shown.checked << title;
        }
    }
    return shown;
}

QStringList selectedChips(PanelHarness& p) {
    QStringList out;
    for (int i = 0;; ++i) {
        QQuickItem* chip = p.item(QStringLiteral("chip-%1").arg(i), p.item("spatialAudioChips"));
        if (chip == nullptr) {
            return out;
        }
        if (chip->property("isSelected").toBool()) {
            out << chip->property("contentItem").value<QObject*>()->property("text").toString();
        }
    }
}

} // namespace

TEST(SoundSection, ShowsEachPartOnlyOnceTheEarbudsReportedIt) {
    struct Case {
        std::optional<SpatialAudio> spatial;
        std::optional<int> equalizer;
    };
    for (const Case& c :
         {Case{SpatialAudio::off, 17}, Case{std::nullopt, 17},
          Case{SpatialAudio::fixed, std::nullopt}, Case{std::nullopt, std::nullopt}}) {
        SCOPED_TRACE(testing::Message() << c.spatial.has_value() << c.equalizer.has_value());
        PanelHarness p;
        p.earbuds.earbuds.state().spatialAudio = c.spatial;
        p.earbuds.earbuds.state().equalizer = c.equalizer;
        p.connected();
        p.show();
        ASSERT_EQ(p.client().spatialAudio(), c.spatial);
        ASSERT_EQ(p.client().equalizer(), c.equalizer);
        EXPECT_EQ(p.shown("soundSection"), c.spatial || c.equalizer);
        EXPECT_EQ(p.shown("spatialAudioLabel"), c.spatial.has_value());
        EXPECT_EQ(p.shown("spatialAudioChips"), c.spatial.has_value());
        EXPECT_EQ(p.shown("equalizerRow"), c.equalizer.has_value());
        expectPlainTextOnly(p.body());
    }
}

TEST(SoundSection, SpatialChipsShowTheModeAndEveryPressWrites) {
    PanelHarness p;
    p.earbuds.earbuds.state().spatialAudio = SpatialAudio::fixed;
    p.connected();
    p.show();
    EXPECT_EQ(selectedChips(p), QStringList{"Fixed"});

    p.click("chip-2", p.item("spatialAudioChips"));
    EXPECT_EQ(p.client().spatialAudio(), SpatialAudio::headTracking) << "shown at once";
    EXPECT_EQ(selectedChips(p), QStringList{"Head tracking"});
    p.advance(3s);
    EXPECT_EQ(p.earbuds.earbuds.state().spatialAudio, SpatialAudio::headTracking);

    // The chip already chosen writes again; a refusal brings the old mode back.
    p.earbuds.earbuds.clearReceived();
    p.click("chip-2", p.item("spatialAudioChips"));
    p.advance(3s);
    EXPECT_FALSE(p.earbuds.earbuds.received(CommandID::feature).empty());
    p.earbuds.earbuds.setIgnored(CommandID::feature);
    p.click("chip-0", p.item("spatialAudioChips"));
    EXPECT_EQ(selectedChips(p), QStringList{"Off"});
    p.advance(5s);
    EXPECT_EQ(selectedChips(p), QStringList{"Head tracking"});
    EXPECT_TRUE(p.shown("lastError"));
}

TEST(SoundSection, EqualizerMenuNamesAndChecksTheActiveEqualizer) {
    const std::vector<CustomEqualizer> profiles{
        {100, QStringLiteral("Warm <b>evening</b>"), std::vector(10, 3)},
        {101, QStringLiteral("Bright"), std::vector(10, -2)}};
    const QStringList withProfiles =
        presetTitles + QStringList{"-", "Warm <b>evening</b>", "Bright"};
    struct Case {
        int active;
        std::vector<CustomEqualizer> custom;
        QString pill;
        QStringList titles;
        QStringList checked;
    };
    for (const Case& c : {
             Case{17, {}, "Adaptive EQ", presetTitles, {"Adaptive EQ"}},
             Case{201, profiles, "Classic", withProfiles, {"Classic"}},
             Case{101, profiles, "Bright", withProfiles, {"Bright"}},
             // A profile stored under classic's code (the phone can do that) is that profile,
             // not the preset.
             Case{201,
                  {{201, QStringLiteral("From the phone"), std::vector(10, 1)}},
                  "From the phone",
                  presetTitles + QStringList{"-", "From the phone"},
                  {"From the phone"}},
             // Neither a preset nor a listed profile: the fallback name, nothing checked.
             Case{150, profiles, Labels::equalizerName(150, profiles), withProfiles, {}},
         }) {
        SCOPED_TRACE(c.active);
        PanelHarness p;
        p.earbuds.earbuds.state().customEqualizers = c.custom;
        p.earbuds.earbuds.state().equalizer = c.active;
        // The earbuds offer only two presets: the menu lists every one all the same.
        p.earbuds.earbuds.state().offeredPresets = {17, 5};
        p.connected();
        p.show();
        ASSERT_EQ(p.client().equalizer(), c.active);
        EXPECT_EQ(p.text("equalizerName", pill(p)), c.pill);
        const MenuShown shown = openMenu(p);
        EXPECT_EQ(shown.titles, c.titles);
        EXPECT_EQ(shown.checked, c.checked);
    }
}

TEST(SoundSection, ChoosingFromTheMenuSetsTheEqualizer) {
    PanelHarness p;
    p.earbuds.earbuds.state().customEqualizers = {
        {100, QStringLiteral("Warm"), std::vector(10, 3)}};
    p.connected();
    p.show();
    struct Case {
        const char* item;
        int expected;
    };
    // A profile, a preset, and the preset already active (chosen again, written again).
    for (const Case& c :
         {Case{"profileItem-100", 100}, Case{"presetItem-2", 2}, Case{"presetItem-2", 2}}) {
        SCOPED_TRACE(c.item);
        p.earbuds.earbuds.clearReceived();
        openMenu(p);
        p.click(QString::fromLatin1(c.item), pill(p));
        EXPECT_FALSE(pill(p)->property("menu").value<QObject*>()->property("visible").toBool());
        EXPECT_EQ(p.client().equalizer(), c.expected) << "shown at once";
        p.advance(3s);
        EXPECT_EQ(p.earbuds.earbuds.state().equalizer, c.expected);
        EXPECT_FALSE(p.earbuds.earbuds.received(CommandID::setEqualizer).empty());
    }
    EXPECT_EQ(p.text("equalizerName", pill(p)), QStringLiteral("Bass"));
}

TEST(SoundSection, TheMenuFollowsProfilesThatComeAndGo) {
    PanelHarness p;
    p.connected();
    p.show();
    EXPECT_EQ(openMenu(p).titles, presetTitles);
    QTest::keyClick(p.qml->window.get(), Qt::Key_Escape);

    p.client().saveCustomEqualizer({100, QStringLiteral("One"), std::vector(10, 1)});
    p.client().saveCustomEqualizer({101, QStringLiteral("Two"), std::vector(10, 2)});
    p.advance(3s);
    ASSERT_EQ(p.client().customEqualizers().size(), 2U);
    MenuShown shown = openMenu(p);
    EXPECT_EQ(shown.titles, (presetTitles + QStringList{"-", "One", "Two"}));
    EXPECT_EQ(shown.checked, QStringList{"Two"}) << "a saved profile plays";
    QTest::keyClick(p.qml->window.get(), Qt::Key_Escape);

    p.client().deleteCustomEqualizer(p.client().customEqualizers()[0]);
    p.advance(3s);
    ASSERT_EQ(p.client().customEqualizers().size(), 1U);
    EXPECT_EQ(openMenu(p).titles, (presetTitles + QStringList{"-", "Two"}));
    p.click("profileItem-101", pill(p));
    EXPECT_EQ(p.client().equalizer(), 101);
}
