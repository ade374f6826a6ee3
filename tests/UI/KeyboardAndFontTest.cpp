#include "Link/ANCMode.h"
#include "PanelHarness.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

QQuickItem* focused(PanelHarness& p) {
    return p.qml->window->activeFocusItem();
}

/// The ring of the item that has the focus, if it shows one.
bool ringShown(PanelHarness& p, QQuickItem* item) {
    return item != nullptr && p.shown(QStringLiteral("focusRing"), item);
}

/// Sets the application font for a scope (the views follow it), then puts it back.
class ApplicationFont {
public:
    explicit ApplicationFont(qreal points) : saved_(QGuiApplication::font()) {
        QFont font = saved_;
        font.setPointSizeF(points);
        QGuiApplication::setFont(font);
    }
    ~ApplicationFont() { QGuiApplication::setFont(saved_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont saved_;
};

} // namespace

// Tab walks the connected panel's controls from the top down (and along a row from the
// left), each showing its ring while it has the focus, in every theme.
TEST(Keyboard, TabRunsTopToBottomAndEveryStopShowsItsRing) {
    for (const AppTheme theme : allAppThemes) {
        SCOPED_TRACE(rawValue(theme).toStdString());
        PanelHarness p;
        p.connected();
        p.show(theme);
        p.qml->window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.qml->window.get()));

        std::vector<QQuickItem*> stops;
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(p.qml->window.get(), Qt::Key_Tab);
            QmlHarness::settle();
            QQuickItem* item = focused(p);
            if (item == nullptr || (!stops.empty() && item == stops.front())) {
                break;
            }
            stops.push_back(item);
            EXPECT_TRUE(ringShown(p, item)) << item->metaObject()->className();
        }
        ASSERT_GE(stops.size(), 10U) << "tiles, plans, chips, switches and the footer";
        EXPECT_EQ(stops.front()->objectName(), QStringLiteral("modeTile-off"));
        EXPECT_EQ(stops.back()->objectName(), QStringLiteral("quitButton"));
        p.layOut();
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const QRectF before = stops[i - 1]->mapRectToScene(
                QRectF(0, 0, stops[i - 1]->width(), stops[i - 1]->height()));
            const QRectF now =
                stops[i]->mapRectToScene(QRectF(0, 0, stops[i]->width(), stops[i]->height()));
            const bool sameRow = std::abs(now.center().y() - before.center().y()) < 4;
            EXPECT_TRUE(sameRow ? now.left() > before.left() : now.top() >= before.bottom() - 1)
                << "stop " << i << " (" << stops[i]->objectName().toStdString() << ") after "
                << stops[i - 1]->objectName().toStdString();
        }
    }
}

// Space and Return act on the focused control: a tile, a switch and a button.
TEST(Keyboard, SpaceAndReturnAct) {
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        PanelHarness p;
        p.connected();
        p.show();
        p.qml->window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(p.qml->window.get()));
        ASSERT_EQ(p.client().anc().mode, ANCMode::cancellation);

        p.focusByKeyboard(p.item(QStringLiteral("modeTile-awareness")));
        QTest::keyClick(p.qml->window.get(), key);
        EXPECT_EQ(p.client().anc().mode, ANCMode::awareness);

        QQuickItem* autoPause = nullptr;
        std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            if (autoPause == nullptr && item->inherits("QQuickSwitch")) {
                autoPause = item;
            }
            for (QQuickItem* child : item->childItems()) {
                find(child);
            }
        };
        find(p.item(QStringLiteral("toggle-autoPause")));
        ASSERT_NE(autoPause, nullptr);
        const bool before = p.client().autoPause().value_or(false);
        p.focusByKeyboard(autoPause);
        QTest::keyClick(p.qml->window.get(), key);
        EXPECT_EQ(p.client().autoPause(), !before) << "flipped once";

        p.focusByKeyboard(p.item(QStringLiteral("quitButton")));
        QTest::keyClick(p.qml->window.get(), key);
        EXPECT_EQ(p.body()->property("quits").toInt(), 1);
    }
}

// The text styles follow the application font, so a larger desktop font (or a higher font
// DPI, which makes the same points more pixels) grows the panel with its text.
TEST(Fonts, TextAndPanelFollowTheApplicationFont) {
    const auto measure = [] {
        PanelHarness p;
        p.connected();
        p.show();
        QObject* styles =
            p.qml->create(QStringLiteral("QtObject { property int caption: TextStyles.caption; "
                                         "property int body: TextStyles.body }"));
        const QFont name = p.item(QStringLiteral("deviceName"))->property("font").value<QFont>();
        return std::tuple{styles->property("caption").toInt(), styles->property("body").toInt(),
                          name.pixelSize(), p.body()->implicitWidth()};
    };
    const auto [caption, body, name, width] = measure();
    EXPECT_EQ(caption, 11);
    EXPECT_EQ(body, 13) << "the desktop's body font";
    EXPECT_EQ(width, 340);

    const ApplicationFont larger(9.75 * 1.5); // as at 144 DPI
    const auto [caption2, body2, name2, width2] = measure();
    EXPECT_EQ(body2, qRound(13 * 1.5));
    EXPECT_EQ(caption2, qRound(11 * 1.5));
    EXPECT_EQ(name2, qRound(13 * 1.5));
    EXPECT_EQ(width2, 510) << "the panel widens with its text";
}
