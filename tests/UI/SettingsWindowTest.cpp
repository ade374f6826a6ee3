#include "support/QmlHarness.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavelin::test;

namespace {

QString shownPage(QmlHarness& h) {
    auto* loader = h.find("settingsPage");
    auto* page = loader ? loader->property("item").value<QObject*>() : nullptr;
    return page ? page->objectName() : QString();
}

QQuickItem* row(QmlHarness& h, const char* name) {
    return h.find<QQuickItem>(QStringLiteral("sidebarRow_") + QLatin1String(name));
}

} // namespace

TEST(SettingsWindowTest, OpensOnTheAskedPageOrOnGestures) {
    const struct {
        const char* initial;
        const char* page;
    } cases[] = {
        {"devices", "DevicesPage"}, {"device", "AboutTab"},     {"Devices", "GesturesTab"},
        {"", "GesturesTab"},        {"nothing", "GesturesTab"},
    };
    for (const auto& c : cases) {
        QmlHarness h;
        h.show(QStringLiteral("ThemedRoot { SettingsView { initialPage: \"%1\" } }")
                   .arg(QLatin1String(c.initial)),
               QSize(780, 640));
        EXPECT_EQ(shownPage(h).toStdString(), c.page) << c.initial;
    }
}

TEST(SettingsWindowTest, TheSidebarSwitchesPagesByMouseAndKeyboard) {
    QmlHarness h;
    auto* view = h.show(QStringLiteral("ThemedRoot { SettingsView {} }"), QSize(780, 640));
    ASSERT_NE(view, nullptr);
    auto* body = h.find("settingsBody");

    h.click(row(h, "equalizer"));
    EXPECT_EQ(shownPage(h), QStringLiteral("EqualizerPage"));
    EXPECT_TRUE(row(h, "equalizer")->property("selected").toBool());
    EXPECT_FALSE(row(h, "gestures")->property("selected").toBool());

    // Clicking the selected row again keeps the same page view.
    auto* before = h.find("settingsPage")->property("item").value<QObject*>();
    h.click(row(h, "equalizer"));
    EXPECT_EQ(h.find("settingsPage")->property("item").value<QObject*>(), before);

    // Tab reaches the sidebar on the selected row; the arrows move from there.
    QTest::keyClick(h.window.get(), Qt::Key_Tab);
    EXPECT_TRUE(row(h, "equalizer")->hasActiveFocus());
    QTest::keyClick(h.window.get(), Qt::Key_Down);
    EXPECT_EQ(shownPage(h), QStringLiteral("DevicesPage"));
    QTest::keyClick(h.window.get(), Qt::Key_Up);
    QTest::keyClick(h.window.get(), Qt::Key_Up);
    EXPECT_EQ(shownPage(h), QStringLiteral("SoundTab"));
    EXPECT_EQ(body->property("pageName").toString(), QStringLiteral("sound"));
    // The first and last rows stop the keys.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(h.window.get(), Qt::Key_Up);
    }
    EXPECT_EQ(shownPage(h), QStringLiteral("GesturesTab"));
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(h.window.get(), Qt::Key_Down);
    }
    EXPECT_EQ(shownPage(h), QStringLiteral("AboutTab"));
}

TEST(SettingsWindowTest, TheBodyKeepsItsSizeOnEveryPage) {
    QmlHarness h;
    h.show(QStringLiteral("ThemedRoot { SettingsView {} }"), QSize(780, 640));
    auto* view = h.find<QQuickItem>("settingsView");
    for (const char* name :
         {"gestures", "sound", "equalizer", "devices", "appearance", "app", "device"}) {
        h.click(row(h, name));
        EXPECT_EQ(view->implicitWidth(), 780) << name;
        EXPECT_EQ(view->implicitHeight(), 640) << name;
    }
}
