#include "Client/HotKeySpec.h"
#include "PageHarness.h"
#include "Platform/X11HotKey.h"
#include "Theme/AppTheme.h"
#include "Theme/Contrast.h"
#include "Theme/ThemeStyle.h"
#include "support/FakeUpdateServer.h"

#include <QAccessible>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

/// A visible focus ring drawn for `target` anywhere in the scene.
bool ringShown(QQuickItem* root, QQuickItem* target) {
    if (!root->isVisible()) {
        return false;
    }
    if (root->objectName() == QStringLiteral("focusRing") &&
        root->property("target").value<QQuickItem*>() == target) {
        return true;
    }
    for (QQuickItem* child : root->childItems()) {
        if (ringShown(child, target)) {
            return true;
        }
    }
    return false;
}

bool inside(QQuickItem* item, QQuickItem* ancestor) {
    for (QQuickItem* up = item; up != nullptr; up = up->parentItem()) {
        if (up == ancestor) {
            return true;
        }
    }
    return false;
}

QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

/// The settings window's body on one page, at its own size, with the theme stored.
struct Body {
    explicit Body(const char* page, AppTheme theme = AppTheme::gold, bool connect = true) {
        p.state().autoPause = true; // the pause section and its editor are shown too
        p.state().customEqualizers = {
            {100, QStringLiteral("Warm"), {10, 20, 30, 0, 0, 0, 0, 0, 0, 0}}};
        p.show(QStringLiteral("SettingsBody"), connect, QSize(780, 640));
        p.qml->store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        p.qml->store->setValue(QStringLiteral("pauseIgnoredApps"), QStringLiteral("firefox\nmpv"));
        p.item("page")->setProperty("initialPage", QString::fromLatin1(page));
        p.advance();
        p.qml->window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(p.qml->window.get()));
    }
    QQuickItem* form() const {
        return p.qml->find<QQuickItem>(QStringLiteral("settingsPage"))->childItems().value(0);
    }
    QQuickItem* focused() const { return p.qml->window->activeFocusItem(); }
    void key(Qt::Key key) {
        QTest::keyClick(p.qml->window.get(), key);
        QmlHarness::settle();
    }

    PageHarness p;
};

QImage shot(PageHarness& p, QQuickItem* item) {
    const QImage whole = p.qml->grab();
    const qreal ratio = whole.devicePixelRatio();
    const QRectF box = sceneRect(item);
    return whole.copy(QRectF(box.topLeft() * ratio, box.size() * ratio).toRect());
}

/// How far, on average, the item's pixels lie from the colour just left of it (the card it
/// stands on): how strongly it is drawn.
double inkStrength(PageHarness& p, QQuickItem* item) {
    const QImage whole = p.qml->grab();
    const qreal ratio = whole.devicePixelRatio();
    const QRectF box = sceneRect(item);
    const QRect pixels = QRectF(box.topLeft() * ratio, box.size() * ratio).toRect();
    const QColor card =
        whole.pixelColor(pixels.left() - static_cast<int>(3 * ratio), pixels.center().y());
    double sum = 0;
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = whole.pixelColor(x, y);
            sum += std::abs(c.red() - card.red()) + std::abs(c.green() - card.green()) +
                   std::abs(c.blue() - card.blue());
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

} // namespace

// Tab reaches every control of the long pages, each scrolled into view with its ring shown
// whole, in every theme.
TEST(SettingsKeyboard, TabScrollsEachControlIntoViewAndShowsItsRing) {
    for (const AppTheme theme : allAppThemes) {
        for (const char* page :
             {"gestures", "sound", "equalizer", "devices", "appearance", "app", "device"}) {
            SCOPED_TRACE(rawValue(theme).toStdString() + " " + page);
            Body b(page, theme);
            QQuickItem* form = b.form();
            ASSERT_NE(form, nullptr);
            const QRectF view = sceneRect(form);
            int stopsInPage = 0;
            double lowest = 0;
            for (int i = 0; i < 80; ++i) {
                b.key(Qt::Key_Tab);
                QQuickItem* item = b.focused();
                ASSERT_NE(item, nullptr);
                if (!inside(item, form)) {
                    continue;
                }
                ++stopsInPage;
                const QRectF box = sceneRect(item);
                lowest = std::max(lowest, box.bottom());
                EXPECT_GE(box.top(), view.top() - 0.5) << item->objectName().toStdString();
                EXPECT_LE(box.bottom(), view.bottom() + 0.5) << item->objectName().toStdString();
                EXPECT_TRUE(ringShown(b.p.qml->window->contentItem(), item))
                    << item->metaObject()->className() << " " << item->objectName().toStdString();
            }
            EXPECT_GE(stopsInPage, 3);
        }
    }
}

// Return presses the buttons that are not push buttons: a profile's edit icon, the editor's
// Reset, a preset row and an ignored app's remove button.
TEST(SettingsKeyboard, ReturnPressesRowsIconsResetAndRemove) {
    {
        Body b("equalizer");
        QQuickItem* preset = b.p.item("preset-9");
        ASSERT_NE(preset, nullptr);
        preset->forceActiveFocus(Qt::TabFocusReason);
        b.key(Qt::Key_Return);
        b.p.advance();
        EXPECT_EQ(b.p.state().equalizer, 9);

        QQuickItem* edit =
            b.p.qml->find<QQuickItem>(QStringLiteral("edit"), b.p.item("profile-100"));
        ASSERT_NE(edit, nullptr);
        edit->forceActiveFocus(Qt::TabFocusReason);
        b.key(Qt::Key_Return);
        ASSERT_NE(b.p.item("customEqualizerEditor"), nullptr);
        QQuickItem* reset = b.p.item("resetGains");
        reset->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ringShown(b.p.qml->window->contentItem(), reset));
        b.key(Qt::Key_Return);
        b.p.advance();
        ASSERT_TRUE(b.p.state().lastPreview.has_value());
        EXPECT_EQ(b.p.state().lastPreview->gains, std::vector<int>(10, 0));
    }
    {
        Body b("sound");
        QQuickItem* remove = b.p.item("removeIgnoredApp");
        ASSERT_NE(remove, nullptr);
        remove->forceActiveFocus(Qt::TabFocusReason);
        EXPECT_TRUE(ringShown(b.p.qml->window->contentItem(), remove));
        b.key(Qt::Key_Return);
        EXPECT_EQ(b.p.qml->store->value(QStringLiteral("pauseIgnoredApps")).toString(),
                  QStringLiteral("mpv"));
    }
}

// What is disabled is drawn so: the same control looks different enabled and disabled, and a
// press on it changes nothing.
TEST(SettingsLooks, DisabledControlsAreDrawnDimmedAndTakeNoPress) {
    struct Case {
        const char* page;
        const char* control;
        std::function<void(PageHarness&, bool enabled)> prepare;
    };
    const std::vector<Case> cases{
        {"AboutTab", "reload", [](PageHarness&, bool) {}},
        {"EqualizerPage", "newProfile", [](PageHarness&, bool) {}},
        {"EqualizerPage", "preset-5", [](PageHarness&, bool) {}},
        {"SoundTab", "caseTone",
         [](PageHarness& p, bool enabled) { p.state().caseToneChangeable = enabled; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.control);
        QImage looks[2];
        for (const bool enabled : {true, false}) {
            PageHarness p;
            c.prepare(p, enabled);
            const bool connect = enabled || std::string(c.control) == "caseTone";
            if (!connect) {
                // Read once, then gone: the page shows what the client last published.
                p.show(QString::fromLatin1(c.page));
                p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
                p.earbuds.earbuds.closeFromPeer();
                p.advance(100ms);
            } else {
                p.show(QString::fromLatin1(c.page));
                p.advance();
            }
            QQuickItem* item = p.item(QString::fromLatin1(c.control));
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isVisible());
            EXPECT_EQ(item->isEnabled(), enabled);
            looks[enabled ? 1 : 0] = shot(p, item);
            if (!enabled) {
                const auto equalizer = p.state().equalizer;
                const auto caseTone = p.state().caseTone;
                p.qml->click(item);
                p.advance();
                EXPECT_EQ(p.state().equalizer, equalizer);
                EXPECT_EQ(p.state().caseTone, caseTone);
                EXPECT_FALSE(p.shown("customEqualizerEditor"));
            }
        }
        EXPECT_NE(looks[0], looks[1]) << "disabled looks like enabled";
    }
}

// The hint about newer firmware appears when an update check finishes while the page is
// shown, without leaving it.
TEST(SettingsLooks, TheFirmwareHintFollowsACheckWhileThePageIsShown) {
    PageHarness p;
    FakeUpdateServer server(p.earbuds.clock);
    p.earbuds.updates = std::make_shared<UpdateChecker>(server.checkerServices(p.earbuds.settings));
    p.show(QStringLiteral("AboutTab"));
    p.advance(1s);
    EXPECT_FALSE(p.shown("firmwareHint"));
    server.serve(QStringLiteral("/latest.json"),
                 R"({"version":"1.0.0","url":"https://updates.example.org/u.tar.gz",
                     "sha256":"00","firmware":{"FreeBuds Pro 3":"2.0.0.1"}})");
    p.qml->clientModel.checkForUpdates();
    p.advance(1s);
    ASSERT_TRUE(p.shown("firmwareHint"));
    EXPECT_TRUE(
        p.item("firmwareHint")->property("text").toString().contains(QStringLiteral("2.0.0.1")));
}

// Small things of the pages: a picker shows its choice whole; gesture sections without
// anything the earbuds reported are left out; the last section has room under it when the
// page is scrolled to its end; the lowest gain keeps the thumb off the band's label; the
// last-seen date follows the locale's order of day and month.
TEST(SettingsLooks, PickersSectionsRoomThumbAndDates) {
    {
        PageHarness p;
        p.show(QStringLiteral("GesturesTab"));
        for (const QString& row : {QStringLiteral("ancCycle"), QStringLiteral("pinchHoldLeft")}) {
            QQuickItem* shown = p.picker(row)->property("contentItem").value<QQuickItem*>();
            ASSERT_NE(shown, nullptr);
            EXPECT_FALSE(shown->property("truncated").toBool()) << row.toStdString();
        }
    }
    {
        PageHarness p;
        p.show(QStringLiteral("GesturesTab"), false);
        for (const char* section : {"pinchSection", "pinchHoldSection", "ancCycleSection",
                                    "tapSection", "holdSection", "swipeSection"}) {
            EXPECT_FALSE(p.shown(QString::fromLatin1(section))) << section;
        }
    }
    {
        Body b("sound");
        QQuickItem* form = b.form();
        auto* flick = form->property("contentItem").value<QQuickItem*>();
        ASSERT_NE(flick, nullptr);
        const double most = flick->property("contentHeight").toDouble() - flick->height();
        ASSERT_GT(most, 0) << "the page scrolls";
        flick->setProperty("contentY", most);
        QmlHarness::settle();
        QQuickItem* last = b.p.item("connectHint");
        QQuickItem* lastSection = b.p.item("caseSection");
        const double bottom = sceneRect(lastSection).bottom();
        EXPECT_LE(bottom, sceneRect(form).bottom() - 12) << "room under the last card";
        (void)last;
    }
    {
        PageHarness p;
        p.state().customEqualizers = {{100, QStringLiteral("Low"), std::vector<int>(10, -60)}};
        p.show(QStringLiteral("EqualizerPage"));
        p.qml->click(p.qml->find<QQuickItem>(QStringLiteral("edit"), p.item("profile-100")));
        QQuickItem* band = p.item("band9");
        QQuickItem* thumb = p.qml->find<QQuickItem>(QStringLiteral("thumb"), band);
        ASSERT_NE(thumb, nullptr);
        EXPECT_LE(sceneRect(thumb).bottom(), sceneRect(band).bottom() + 0.5)
            << "the thumb stays above the band's label";
    }
    {
        const QLocale saved;
        for (const auto& [locale, pattern] : std::vector<std::pair<QLocale, QString>>{
                 {QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("^\\D+ \\d+, ")},
                 {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("^\\d+\\. \\D+, ")},
                 {QLocale(QLocale::English, QLocale::UnitedKingdom),
                  QStringLiteral("^\\d+ \\D+, ")}}) {
            SCOPED_TRACE(locale.name().toStdString());
            QLocale::setDefault(locale);
            PageHarness p;
            p.show(QStringLiteral("AboutTab"));
            const QString value =
                p.qml->find("value", p.item("lastSeen"))->property("text").toString();
            EXPECT_TRUE(QRegularExpression(pattern).match(value).hasMatch()) << value.toStdString();
        }
        QLocale::setDefault(saved);
    }
}

// The neon colour's own dialog draws its square with the software renderer too: white at
// the top left, the hue at the top right, black along the bottom; a click in it and OK
// store the colour under the pointer.
TEST(SettingsLooks, TheNeonColourDialogDrawsItsSquareAndStoresTheChoice) {
    PageHarness p;
    p.show(QStringLiteral("AppearanceTab"));
    p.qml->store->setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    p.qml->store->setValue(QStringLiteral("neonColorHex"), QStringLiteral("#FF0000"));
    QmlHarness::settle();
    p.qml->click(p.item("customNeon"));
    QQuickItem* square = p.item("colorSquare");
    ASSERT_NE(square, nullptr);
    ASSERT_TRUE(square->isVisible());
    const QImage image = shot(p, square);
    const auto at = [&](double x, double y) {
        return image.pixelColor(static_cast<int>(x * (image.width() - 1)),
                                static_cast<int>(y * (image.height() - 1)));
    };
    EXPECT_GT(at(0.05, 0.05).lightness(), 220) << "white at the top left";
    const QColor hue = at(0.97, 0.05);
    EXPECT_GT(hue.red(), 200);
    EXPECT_LT(hue.green(), 60);
    EXPECT_LT(at(0.5, 0.97).lightness(), 30) << "black at the bottom";

    // The middle of the right edge: the hue at half brightness.
    const QRectF box = sceneRect(square);
    QTest::mouseClick(p.qml->window.get(), Qt::LeftButton, {},
                      QPointF(box.right() - 1, box.center().y()).toPoint());
    QmlHarness::settle();
    p.qml->click(p.item("colorOK"));
    const QColor stored(p.qml->store->value(QStringLiteral("neonColorHex")).toString());
    EXPECT_NEAR(stored.red(), 128, 8);
    EXPECT_LT(stored.green(), 10);
    EXPECT_FALSE(square->isVisible());
}

// The outlines that tell a control's state or place stand out from the card they lie on by
// 3:1, measured on the rendered sound page in every theme: the ring of an unchosen radio
// button, the track of a switch that is off and the box of a text field.
TEST(SettingsLooks, OutlinesOfControlsReachThreeToOneOnTheirCard) {
    for (const AppTheme theme : allAppThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        PageHarness p;
        p.state().autoPause = true;
        p.show(QStringLiteral("SoundTab"));
        p.qml->store->setValue(QStringLiteral("appTheme"), rawValue(theme));
        p.qml->window->setColor(ThemeStyle::make(theme, QColor(0x00, 0xF0, 0xFF)).surface());
        p.advance();
        const QImage image = p.qml->grab();
        const qreal ratio = image.devicePixelRatio();
        const std::vector<std::pair<const char*, const char*>> outlines{
            {"soundPreference-1", "radioRing"},
            {"lowLatency", "switchTrack"},
            {"ignoredAppField", "fieldBox"}};
        for (const auto& [control, part] : outlines) {
            SCOPED_TRACE(control);
            QQuickItem* item = p.qml->find<QQuickItem>(QString::fromLatin1(part),
                                                       p.item(QString::fromLatin1(control)));
            ASSERT_NE(item, nullptr);
            const QRect box =
                QRectF(sceneRect(item).topLeft() * ratio, sceneRect(item).size() * ratio).toRect();
            // The card just left of the control.
            const QColor card =
                image.pixelColor(box.left() - static_cast<int>(4 * ratio), box.center().y());
            // Only the band along the box's edge, where the outline lies (not the knob or
            // the text inside).
            const int band = static_cast<int>(std::ceil(1.5 * ratio));
            double best = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const int edge = std::min(
                        {x - box.left(), box.right() - x, y - box.top(), box.bottom() - y});
                    if (edge < band) {
                        best = std::max(best, Contrast::ratio(image.pixelColor(x, y), card));
                    }
                }
            }
            EXPECT_GE(best, 3.0) << "against " << card.name().toStdString();
        }
    }
}

// Return and Enter open a focused picker's list, as Space does; in the open list Return
// takes the highlighted option and the earbuds get it.
TEST(SettingsKeyboard, ReturnAndEnterOpenAFocusedPicker) {
    Body b("gestures");
    QQuickItem* picker = b.p.picker(QStringLiteral("ancCycle"));
    ASSERT_NE(picker, nullptr);
    auto* list = picker->property("popup").value<QObject*>();
    ASSERT_NE(list, nullptr);
    const QString before = b.p.shownChoice(QStringLiteral("ancCycle"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        picker->forceActiveFocus(Qt::TabFocusReason);
        b.key(key);
        EXPECT_TRUE(list->property("visible").toBool()) << "the list opens";
        b.key(Qt::Key_Escape);
        EXPECT_FALSE(list->property("visible").toBool());
    }
    picker->forceActiveFocus(Qt::TabFocusReason);
    b.key(Qt::Key_Return);
    ASSERT_TRUE(list->property("visible").toBool());
    const int highlighted = picker->property("highlightedIndex").toInt();
    b.key(highlighted + 1 < picker->property("count").toInt() ? Qt::Key_Down : Qt::Key_Up);
    b.key(Qt::Key_Return);
    b.p.advance();
    EXPECT_FALSE(list->property("visible").toBool());
    EXPECT_NE(b.p.shownChoice(QStringLiteral("ancCycle")), before) << "the option was taken";
}

// An ignored app's remove button shows a cross, not a bare dash, and says whom it removes.
TEST(SettingsLooks, AnIgnoredAppsRemoveButtonShowsACrossAndNamesTheApp) {
    PageHarness p;
    p.state().autoPause = true;
    p.show(QStringLiteral("SoundTab"));
    p.qml->store->setValue(QStringLiteral("pauseIgnoredApps"), QStringLiteral("firefox\nmpv"));
    p.advance();
    QQuickItem* remove = p.item("removeIgnoredApp");
    ASSERT_NE(remove, nullptr);
    ASSERT_TRUE(remove->isVisible());
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(remove);
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Remove firefox"));
    EXPECT_TRUE(access->text(QAccessible::Description).contains(QStringLiteral("ignored apps")));
    EXPECT_EQ(remove->property("help").toString(), QStringLiteral("Remove from the ignored apps"));

    // The symbol's ink reaches about as high as it is wide: a dash is a flat bar.
    const QImage image = shot(p, remove);
    const QColor background = image.pixelColor(0, 0);
    int top = image.height();
    int bottom = -1;
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.lightness() - background.lightness()) > 40) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left) << "a symbol is drawn";
    EXPECT_GE(bottom - top + 1, (right - left + 1) * 2 / 3) << "not a flat dash";

    p.qml->click(remove);
    EXPECT_EQ(p.qml->store->value(QStringLiteral("pauseIgnoredApps")).toString(),
              QStringLiteral("mpv"));
}

// A page that is disabled while the earbuds are away dims the titles of its switches and
// pickers as much as the controls themselves.
TEST(SettingsLooks, DisabledPagesDimTitlesWithTheirControls) {
    struct Case {
        const char* page;
        const char* row;
        const char* control;
    };
    for (const Case& c : std::vector<Case>{{"SoundTab", "lowLatency", "switch"},
                                           {"SoundTab", "resumePicker", "picker"}}) {
        SCOPED_TRACE(std::string(c.page) + " " + c.row);
        double title[2] = {};
        double control[2] = {};
        for (const bool connected : {true, false}) {
            PageHarness p;
            p.state().autoPause = true;
            p.show(QString::fromLatin1(c.page));
            p.advance();
            if (!connected) {
                p.earbuds.bluetooth.setConnected(ClientHarness::address, false);
                p.earbuds.earbuds.closeFromPeer();
                p.advance(100ms);
            }
            QQuickItem* row = p.item(QString::fromLatin1(c.row));
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->isVisible());
            auto* titleItem = p.qml->find<QQuickItem>(QStringLiteral("title"), row);
            auto* controlItem = p.qml->find<QQuickItem>(QString::fromLatin1(c.control), row);
            ASSERT_NE(titleItem, nullptr);
            ASSERT_NE(controlItem, nullptr);
            EXPECT_EQ(controlItem->isEnabled(), connected);
            title[connected ? 1 : 0] = inkStrength(p, titleItem);
            control[connected ? 1 : 0] = inkStrength(p, controlItem);
        }
        ASSERT_GT(title[1], 0);
        EXPECT_LT(control[0], control[1] * 0.6) << "the control is dimmed";
        EXPECT_LT(title[0], title[1] * 0.6) << "its title is dimmed with it";
    }
}

// After a colour is taken in the neon colour's dialog, the page shows it: a swatch of it
// and its hex code. A preset shows there too.
TEST(SettingsLooks, TheAppearancePageShowsTheCurrentNeonColour) {
    PageHarness p;
    p.show(QStringLiteral("AppearanceTab"));
    p.qml->store->setValue(QStringLiteral("appTheme"), QStringLiteral("neon"));
    QmlHarness::settle();
    QQuickItem* swatch = p.item("neonCurrentSwatch");
    QQuickItem* hex = p.item("neonCurrentHex");
    ASSERT_NE(swatch, nullptr);
    ASSERT_NE(hex, nullptr);
    EXPECT_TRUE(swatch->isVisible());
    EXPECT_EQ(hex->property("text").toString(), QStringLiteral("#00F0FF"));

    p.qml->click(p.item("customNeon"));
    QQuickItem* square = p.item("colorSquare");
    ASSERT_NE(square, nullptr);
    const QRectF box = sceneRect(square);
    QTest::mouseClick(
        p.qml->window.get(), Qt::LeftButton, {},
        QPointF(box.left() + box.width() * 0.7, box.top() + box.height() * 0.3).toPoint());
    QmlHarness::settle();
    p.qml->click(p.item("colorOK"));
    const QString stored = p.qml->store->value(QStringLiteral("neonColorHex")).toString();
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_NE(stored, QStringLiteral("#00F0FF"));

    EXPECT_EQ(hex->property("text").toString(), stored);
    ASSERT_TRUE(swatch->isVisible());
    const QImage image = shot(p, swatch);
    const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
    const QColor wanted(stored);
    EXPECT_NEAR(shown.red(), wanted.red(), 3);
    EXPECT_NEAR(shown.green(), wanted.green(), 3);
    EXPECT_NEAR(shown.blue(), wanted.blue(), 3);
}

// The hot-key field takes the Super key's names that a Linux user types, super and meta,
// and stores the word every version reads, which the X11 grab takes as the Super key.
TEST(SettingsKeyboard, TheHotKeyFieldTakesSuperAndMeta) {
    Body b("app");
    QQuickItem* field = b.p.item("hotKeyText");
    ASSERT_NE(field, nullptr);
    for (const auto& [typed, stored] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("super+n"), QStringLiteral("cmd+n")},
             {QStringLiteral("meta+shift+k"), QStringLiteral("cmd+shift+k")}}) {
        SCOPED_TRACE(typed.toStdString());
        field->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(b.p.qml->window.get(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed) {
            QTest::keyClick(b.p.qml->window.get(), c.toLatin1());
        }
        QmlHarness::settle();
        EXPECT_EQ(b.p.item("hotKeyHint")->property("text").toString(),
                  QStringLiteral("Works in any app. Leave empty to turn it off."));
        b.key(Qt::Key_Return);
        EXPECT_EQ(b.p.qml->store->value(QStringLiteral("ancHotKey")).toString(), stored);
        EXPECT_EQ(field->property("text").toString(), typed) << "the field keeps the words";
        const auto spec = HotKeySpec::parse(stored);
        ASSERT_TRUE(spec.has_value());
        const auto grab = X11HotKey::from(*spec);
        ASSERT_TRUE(grab.has_value());
        EXPECT_TRUE((grab->modifiers & X11HotKey::mod4Mask) != 0) << "the Super key";
    }
}
