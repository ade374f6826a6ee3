#include "Client/EqualizerShare.h"
#include "Client/SettingsBackup.h"
#include "Link/CommandID.h"
#include "PageHarness.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

CustomEqualizer profile(int id, const char* name, int gain = 0) {
    return CustomEqualizer{id, QString::fromUtf8(name), std::vector<int>(10, gain)};
}

/// The equalizer page over connected emulated earbuds that hold these profiles.
class EqualizerPage {
public:
    explicit EqualizerPage(std::vector<CustomEqualizer> profiles = {}, int active = 17,
                           const QString& view = QStringLiteral("EqualizerPage")) {
        p.state().customEqualizers = std::move(profiles);
        p.state().equalizer = active;
        p.state().offeredPresets = {17, 5};
        p.show(view);
    }

    QQuickItem* item(const QString& name) const { return p.item(name); }
    QQuickItem* in(const QString& line, const char* name) const {
        return p.qml->find<QQuickItem>(QLatin1String(name), item(line));
    }
    bool shown(const QString& name) const { return p.shown(name); }
    bool selected(QQuickItem* row) const { return row->property("selected").toBool(); }
    void click(QQuickItem* control) { p.qml->click(control); }
    void click(const QString& name) { click(item(name)); }

    bool editorOpen() const { return shown(QStringLiteral("customEqualizerEditor")); }
    QString typedName() const { return item("profileName")->property("text").toString(); }
    void type(const QString& text) {
        item("profileName")->setProperty("text", text);
        QmlHarness::settle();
    }

    /// Presses on a band's slider at `ys` (from its top), in turn, then lets go.
    void drag(int band, std::initializer_list<double> ys) {
        QQuickItem* slider = item(QStringLiteral("band%1").arg(band));
        QQuickWindow* window = p.qml->window.get();
        auto at = [&](double y) { return slider->mapToScene(QPointF(14, y)).toPoint(); };
        QTest::mousePress(window, Qt::LeftButton, {}, at(*ys.begin()));
        for (const double y : ys) {
            QTest::mouseMove(window, at(y));
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(*(ys.end() - 1)));
        QmlHarness::settle();
    }

    /// The equalizer writes of one kind the earbuds received: previews, saves or deletes.
    int written(std::uint8_t action) const {
        int count = 0;
        for (const HuaweiPacket& packet : p.earbuds.earbuds.received(CommandID::setEqualizer)) {
            count += packet.byte(5) == action ? 1 : 0;
        }
        return count;
    }
    static constexpr std::uint8_t preview = 0;
    static constexpr std::uint8_t save = 1;

    EarbudState& state() { return p.state(); }

    PageHarness p;
};

} // namespace

TEST(EqualizerPageTest, PresetsAndProfilesShowAndChooseWhatTheClientPublishes) {
    EqualizerPage e({profile(100, "Warm", 20), profile(101, "Bright")}, 101);

    // The offered presets and classic; the active profile carries the mark, no preset does.
    for (const char* preset : {"preset-17", "preset-5", "preset-201"}) {
        ASSERT_TRUE(e.shown(QLatin1String(preset))) << preset;
        EXPECT_FALSE(e.selected(e.item(QLatin1String(preset)))) << preset;
    }
    EXPECT_FALSE(e.shown("preset-9"));
    EXPECT_EQ(e.item("preset-5")->property("title").toString(), QStringLiteral("Balanced"));
    EXPECT_TRUE(e.selected(e.in("profile-101", "select")));
    EXPECT_FALSE(e.selected(e.in("profile-100", "select")));
    EXPECT_FALSE(e.shown("noProfiles"));
    EXPECT_TRUE(e.shown("newProfile"));
    EXPECT_FALSE(e.shown("profilesFull"));
    EXPECT_EQ(e.in("profile-100", "delete")->property("label").toString(),
              QStringLiteral("Delete Warm"));

    e.click("preset-5");
    e.p.advance();
    EXPECT_EQ(e.state().equalizer, 5);
    EXPECT_TRUE(e.selected(e.item("preset-5")));
    EXPECT_FALSE(e.selected(e.in("profile-101", "select")));

    e.click(e.in("profile-100", "select"));
    e.p.advance();
    EXPECT_EQ(e.state().equalizer, 100);
    EXPECT_TRUE(e.selected(e.in("profile-100", "select")));

    // The link of a profile goes to the clipboard as text, and reads back as that profile.
    QGuiApplication::clipboard()->clear();
    e.click(e.in("profile-100", "share"));
    const auto shared = EqualizerShare::decode(QUrl(QGuiApplication::clipboard()->text()));
    ASSERT_TRUE(shared.has_value());
    EXPECT_EQ(shared->name, QStringLiteral("Warm"));
    EXPECT_EQ(shared->gains, std::vector<int>(10, 20));
}

TEST(EqualizerPageTest, NoProfilesOfferANewOneAndFiveLeaveNoRoom) {
    {
        EqualizerPage e;
        EXPECT_TRUE(e.shown("noProfiles"));
        EXPECT_TRUE(e.shown("newProfile"));
        EXPECT_FALSE(e.shown("profilesFull"));
    }
    EqualizerPage e({profile(100, "A"), profile(101, "B"), profile(102, "C"), profile(103, "D"),
                     profile(104, "E")});
    EXPECT_FALSE(e.shown("noProfiles"));
    EXPECT_FALSE(e.shown("newProfile"));
    EXPECT_TRUE(e.shown("profilesFull"));
    EXPECT_EQ(e.item("profilesFull")->property("text").toString(),
              QStringLiteral("The earbuds are full: delete a profile to add another."));
}

TEST(EqualizerPageTest, ANewProfileIsHeardWhileDraggingAndStoredOnSave) {
    EqualizerPage e({profile(100, "Warm"), profile(101, "Bright")});
    e.click("newProfile");
    ASSERT_TRUE(e.editorOpen());
    EXPECT_FALSE(e.shown("presetsBlock"));
    EXPECT_FALSE(e.shown("profilesBlock"));
    EXPECT_EQ(e.typedName(), QStringLiteral("My sound effect 3"));
    for (int band = 0; band < 10; ++band) {
        EXPECT_EQ(e.item(QStringLiteral("band%1").arg(band))->property("value").toInt(), 0);
    }
    EXPECT_EQ(e.written(EqualizerPage::preview), 0); // nothing before a change

    // A drag from the middle to the top crosses six steps at once; the client sends the
    // first at once and the last one after its spacing.
    const double height = e.item("band0")->height();
    e.drag(0, {height / 2, height / 3, 0, -20});
    EXPECT_EQ(e.item("band0")->property("value").toInt(), 60);
    EXPECT_EQ(e.written(EqualizerPage::preview), 1);
    e.p.advance(200ms);
    EXPECT_EQ(e.written(EqualizerPage::preview), 2);
    ASSERT_TRUE(e.state().lastPreview.has_value());
    EXPECT_EQ(e.state().lastPreview->gains.at(0), 60);
    EXPECT_EQ(e.state().lastPreview->id, 102);

    // Holding still, or moving within one step, changes nothing and sends nothing.
    e.drag(0, {0, 1, 2});
    e.p.advance(200ms);
    EXPECT_EQ(e.written(EqualizerPage::preview), 2);

    e.drag(9, {height - 1});
    e.click("saveProfile");
    e.p.advance();
    EXPECT_FALSE(e.editorOpen());
    ASSERT_EQ(e.state().customEqualizers.size(), 3U);
    const CustomEqualizer& stored = e.state().customEqualizers.back();
    EXPECT_EQ(stored.id, 102);
    EXPECT_EQ(stored.name, QStringLiteral("My sound effect 3"));
    EXPECT_EQ(stored.gains, (std::vector<int>{60, 0, 0, 0, 0, 0, 0, 0, 0, -60}));
    EXPECT_EQ(e.state().equalizer, 102);
    EXPECT_TRUE(e.selected(e.in("profile-102", "select")));
}

TEST(EqualizerPageTest, TheKeysAndAssistiveStepsMoveOneDecibelAndRepeatAtTheEnd) {
    EqualizerPage e({profile(100, "Warm", 50)}, 100);
    e.click(e.in("profile-100", "edit"));
    QQuickItem* slider = e.item("band4");
    QQuickItem* gain = e.p.qml->find<QQuickItem>(QStringLiteral("accessibleGain"), slider);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(gain);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("1 kHz"));
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("5 dB"));
    ASSERT_NE(access->actionInterface(), nullptr);

    access->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QmlHarness::settle();
    EXPECT_EQ(slider->property("value").toInt(), 60);
    ASSERT_NE(access->valueInterface(), nullptr);
    EXPECT_EQ(access->valueInterface()->currentValue().toDouble(), 6.0); // in decibels
    e.p.advance(200ms);
    const int previews = e.written(EqualizerPage::preview);
    access->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QmlHarness::settle();
    e.p.advance(200ms);
    EXPECT_EQ(slider->property("value").toInt(), 60);
    EXPECT_EQ(e.written(EqualizerPage::preview), previews + 1); // heard again

    gain->forceActiveFocus();
    QTest::keyClick(e.p.qml->window.get(), Qt::Key_Down);
    QTest::keyClick(e.p.qml->window.get(), Qt::Key_Down);
    EXPECT_EQ(slider->property("value").toInt(), 40);
    EXPECT_EQ(access->text(QAccessible::Description), QStringLiteral("4 dB"));

    // Reset flattens every band and is heard, the name stays.
    e.click("resetGains");
    e.p.advance(200ms);
    EXPECT_EQ(e.state().lastPreview->gains, std::vector<int>(10, 0));
    EXPECT_EQ(e.typedName(), QStringLiteral("Warm"));
}

TEST(EqualizerPageTest, CancelAndLeavingThePagePutBackWhatPlayedBefore) {
    // The settings window, so that the page can be left through the sidebar.
    EqualizerPage e({profile(100, "Warm", 20)}, 5, QStringLiteral("SettingsView"));
    e.click("sidebarRow_equalizer");
    e.click(e.in("profile-100", "edit"));
    e.drag(2, {0});
    e.p.advance(200ms);
    EXPECT_EQ(e.state().equalizer, 5); // a preview does not select anything

    e.click("cancelProfile");
    e.p.advance();
    EXPECT_FALSE(e.editorOpen());
    EXPECT_EQ(e.state().equalizer, 5);
    EXPECT_EQ(e.state().customEqualizers.at(0).gains, std::vector<int>(10, 20));
    const int selections =
        static_cast<int>(e.p.earbuds.earbuds.received(CommandID::setEqualizer).size());

    // Cancelling again before any change sends nothing at all.
    e.click(e.in("profile-100", "edit"));
    e.click("cancelProfile");
    e.p.advance();
    EXPECT_EQ(e.p.earbuds.earbuds.received(CommandID::setEqualizer).size(),
              static_cast<std::size_t>(selections));

    // Another page while editing: the edit is lost and the old equalizer comes back.
    e.click(e.in("profile-100", "edit"));
    e.drag(2, {0});
    e.p.advance(200ms);
    e.state().equalizer = 100; // as if the preview had made the earbuds switch
    e.click("sidebarRow_devices");
    e.p.advance();
    EXPECT_EQ(e.state().equalizer, 5);
    EXPECT_EQ(e.state().customEqualizers.at(0).gains, std::vector<int>(10, 20));
    e.click("sidebarRow_equalizer");
    EXPECT_FALSE(e.editorOpen());
    EXPECT_TRUE(e.shown("profilesBlock"));
}

TEST(EqualizerPageTest, ANewProfileWhoseIdWasTakenMeanwhileTakesTheNextFreeOne) {
    EqualizerPage e({profile(100, "Warm")});
    e.click("newProfile");
    EXPECT_EQ(e.typedName(), QStringLiteral("My sound effect 2"));
    // A shared profile is added while the editor is open, under the same id.
    ASSERT_TRUE(e.p.earbuds.client->importSharedProfile(QStringLiteral("Shared"),
                                                        std::vector<int>(10, 30)));
    e.p.advance();
    e.click("saveProfile");
    e.p.advance();
    EXPECT_FALSE(e.editorOpen());
    ASSERT_EQ(e.state().customEqualizers.size(), 3U);
    EXPECT_EQ(e.state().customEqualizers.at(1).id, 101);
    EXPECT_EQ(e.state().customEqualizers.at(1).name, QStringLiteral("Shared"));
    EXPECT_EQ(e.state().customEqualizers.at(2).id, 102);
    EXPECT_EQ(e.state().customEqualizers.at(2).name, QStringLiteral("My sound effect 2"));
}

// With earbuds that answer in 150 ms a profile is listed only after its save's read-back:
// a shared profile still being stored holds its id, and so does a new one, so the other
// takes the next id and both are kept.
TEST(EqualizerPageTest, ANewProfileSavedWhileASharedOneIsStoredTakesAnotherId) {
    for (const bool sharedFirst : {true, false}) {
        for (const auto gap : {0ms, 100ms, 300ms}) {
            SCOPED_TRACE(testing::Message() << (sharedFirst ? "shared first" : "saved first")
                                            << ", " << gap.count() << " ms apart");
            EqualizerPage e({profile(100, "Warm")});
            e.p.earbuds.earbuds.setLatency(150ms);
            e.click("newProfile");
            e.type(QStringLiteral("Mine"));
            const auto share = [&] {
                EXPECT_TRUE(e.p.earbuds.client->importSharedProfile(QStringLiteral("Shared"),
                                                                    std::vector<int>(10, 30)));
            };
            if (sharedFirst) {
                share();
                e.p.advance(gap);
                e.click("saveProfile");
            } else {
                e.click("saveProfile");
                e.p.advance(gap);
                share();
            }
            EXPECT_FALSE(e.editorOpen());
            e.p.advance(5s);
            const CustomEqualizer mine = profile(sharedFirst ? 102 : 101, "Mine");
            const CustomEqualizer shared = profile(sharedFirst ? 101 : 102, "Shared", 30);
            const std::vector<CustomEqualizer> kept =
                sharedFirst ? std::vector{profile(100, "Warm"), shared, mine}
                            : std::vector{profile(100, "Warm"), mine, shared};
            EXPECT_EQ(e.state().customEqualizers, kept);
            EXPECT_EQ(e.p.earbuds.client->customEqualizers(), kept);
        }
    }
}

TEST(EqualizerPageTest, ANewProfileIsRefusedWhenTheEarbudsFilledUpMeanwhile) {
    EqualizerPage e({profile(100, "A"), profile(101, "B"), profile(102, "C"), profile(103, "D")});
    e.click("newProfile");
    ASSERT_TRUE(e.p.earbuds.client->importSharedProfile(QStringLiteral("Shared"),
                                                        std::vector<int>(10, 30)));
    e.p.advance();
    const int saves = e.written(EqualizerPage::save);
    e.click("saveProfile");
    e.p.advance();
    EXPECT_EQ(e.written(EqualizerPage::save), saves);
    EXPECT_TRUE(e.editorOpen());
    ASSERT_TRUE(e.shown("saveRefused"));
    EXPECT_EQ(e.item("saveRefused")->property("text").toString(),
              QStringLiteral("The earbuds are full: delete a profile to add another."));
    EXPECT_EQ(e.state().customEqualizers.back().name, QStringLiteral("Shared"));

    e.click("cancelProfile");
    EXPECT_FALSE(e.editorOpen());
    EXPECT_TRUE(e.shown("profilesFull"));
}

TEST(EqualizerPageTest, TheNameIsCleanedAsItIsTypedAndABlankOneCannotBeSaved) {
    EqualizerPage e;
    e.click("newProfile");
    const struct {
        QString typed;
        QString kept;
        bool canSave;
    } cases[] = {
        {QStringLiteral("Road\ntrip\r\n"), QStringLiteral("Roadtrip"), true},
        {QStringLiteral("\t\t"), QString(), false},
        {QStringLiteral("   "), QStringLiteral("   "), false},
        {QString(30, QLatin1Char('x')), QString(24, QLatin1Char('x')), true},
        {QStringLiteral("  Late  night "), QStringLiteral("  Late  night "), true},
    };
    for (const auto& c : cases) {
        e.type(c.typed);
        EXPECT_EQ(e.typedName(), c.kept) << c.typed.toStdString();
        EXPECT_EQ(e.item("saveProfile")->isEnabled(), c.canSave) << c.typed.toStdString();
    }
    e.click("saveProfile");
    e.p.advance();
    ASSERT_EQ(e.state().customEqualizers.size(), 1U);
    EXPECT_EQ(e.state().customEqualizers.at(0).name, QStringLiteral("  Late  night "));
}

namespace {

/// Types `text` into the window's focused field one key at a time, as a keyboard or an
/// input method hands over characters that have no key of their own.
void typeKeys(QWindow* window, QStringView text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QmlHarness::settle();
}

/// The text exactly as written; a leading U+FEFF stays a character.
QString ucs(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

} // namespace

// The name field keeps no character that a settings file or a share link would refuse,
// whether it is typed or pasted: what is saved always exports and always shares.
TEST(EqualizerPageTest, TypedAndPastedNamesKeepNothingAnExportOrALinkRefuses) {
    EqualizerPage e;
    e.click("newProfile");
    QWindow* window = e.p.qml->window.get();
    e.click("profileName");
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Backspace);
    ASSERT_EQ(e.typedName(), QString());

    typeKeys(window, ucs(u"Ja\uFEFFz\u202Ez\u2061\u200D!"));
    EXPECT_EQ(e.typedName(), ucs(u"Jazz\u200D!")) << "a joiner stays";
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeKeys(window, QStringLiteral("Jazz "));

    QGuiApplication::clipboard()->setText(ucs(u"Lo\u206Afi\uFFF9\u180E\tmix\r\n"));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QmlHarness::settle();
    EXPECT_EQ(e.typedName(), QStringLiteral("Jazz Lofimix"));

    // Only invisible characters: nothing is left to save.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    typeKeys(window, ucs(u"\uFEFF\u2061"));
    EXPECT_EQ(e.typedName(), QString());
    EXPECT_FALSE(e.item("saveProfile")->isEnabled());
    // Blanks of any width are no name either.
    typeKeys(window, ucs(u"\u3000\u00A0"));
    EXPECT_FALSE(e.item("saveProfile")->isEnabled());

    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(ucs(u"\uFEFFNight\u202E drive"));
    QTest::keyClick(window, Qt::Key_V, Qt::ControlModifier);
    QmlHarness::settle();
    EXPECT_EQ(e.typedName(), QStringLiteral("Night drive"));
    ASSERT_TRUE(e.item("saveProfile")->isEnabled());
    e.click("saveProfile");
    e.p.advance();
    ASSERT_EQ(e.state().customEqualizers.size(), 1U);
    EXPECT_EQ(e.state().customEqualizers.at(0).name, QStringLiteral("Night drive"));
    const SettingsBackup exported = SettingsBackup::capturing(*e.p.earbuds.client);
    EXPECT_EQ(exported.validate(), std::nullopt);
}

// A profile named on the phone with an invisible character opens under its name as it
// looks: saving it, even unchanged, mends the name.
TEST(EqualizerPageTest, EditingANameFromThePhoneLeavesOutItsInvisibleCharacters) {
    EqualizerPage e({CustomEqualizer{100, ucs(u"\uFEFFWarm\u2061"), std::vector<int>(10, 20)}},
                    100);
    e.click(e.in("profile-100", "edit"));
    EXPECT_EQ(e.typedName(), QStringLiteral("Warm"));
    e.click("saveProfile");
    e.p.advance();
    ASSERT_EQ(e.state().customEqualizers.size(), 1U);
    EXPECT_EQ(e.state().customEqualizers.at(0).name, QStringLiteral("Warm"));
    EXPECT_EQ(e.state().customEqualizers.at(0).gains, std::vector<int>(10, 20));
}

TEST(EqualizerPageTest, DeletingAsksFirstAndTheActiveProfileGivesWayToAdaptive) {
    EqualizerPage e({profile(100, "Warm")}, 100);
    auto* dialog = e.p.qml->find("deleteConfirm");
    e.click(e.in("profile-100", "delete"));
    ASSERT_TRUE(dialog->property("visible").toBool());
    EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Delete this profile?"));
    e.p.answer(QStringLiteral("deleteCancelButton"));
    e.p.advance();
    EXPECT_FALSE(dialog->property("visible").toBool());
    EXPECT_EQ(e.state().customEqualizers.size(), 1U);

    e.click(e.in("profile-100", "delete"));
    ASSERT_TRUE(dialog->property("visible").toBool());
    e.p.answer(QStringLiteral("deleteConfirmButton"));
    e.p.advance();
    EXPECT_TRUE(e.state().customEqualizers.empty());
    EXPECT_EQ(e.state().equalizer, 17);
    EXPECT_TRUE(e.selected(e.item("preset-17")));
    EXPECT_TRUE(e.shown("noProfiles"));
}

TEST(EqualizerPageTest, WithoutTheEarbudsTheListsAndAnOpenEditorAreInert) {
    EqualizerPage e({profile(100, "Warm")}, 100);
    e.click(e.in("profile-100", "edit"));
    e.p.earbuds.earbuds.closeFromPeer();
    e.p.advance(100ms);
    EXPECT_TRUE(e.editorOpen());
    EXPECT_FALSE(e.item("page")->isEnabled());
    EXPECT_FALSE(e.item("saveProfile")->isEnabled());
}

TEST(EqualizerPageTest, NewProfileWaitsUntilTheEarbudsProfilesAreRead) {
    PageHarness p;
    p.state().customEqualizers = {profile(100, "Mine", 4)};
    p.earbuds.earbuds.setIgnored(CommandID::equalizer);
    p.show(QStringLiteral("EqualizerPage"));
    ASSERT_TRUE(p.shown("newProfile"));
    EXPECT_FALSE(p.shown("profilesFull"));
    QQuickItem* button = p.item("newProfile");
    EXPECT_FALSE(button->isEnabled());
    p.qml->click(button);
    p.advance();
    EXPECT_FALSE(p.shown("customEqualizerEditor"));
    EXPECT_EQ(p.state().customEqualizers, std::vector{profile(100, "Mine", 4)});
}

TEST(EqualizerPageTest, AProfileUnderAPresetsCodeIsMarkedAsTheProfileOnly) {
    // The phone can store a profile under classic's code.
    EqualizerPage e({profile(201, "From the phone")}, 201);
    ASSERT_TRUE(e.shown("preset-201"));
    EXPECT_FALSE(e.selected(e.item("preset-201")));
    EXPECT_TRUE(e.selected(e.in("profile-201", "select")));
}
