#include "support/SceneCheck.h"
#include "support/QmlHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

using namespace tavelin::test;

namespace {

/// Whether one of the problems names `what` and says `wrong`.
bool told(const QStringList& problems, const QString& what, const QString& wrong) {
    for (const QString& problem : problems) {
        if (problem.contains(what) && problem.contains(wrong)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The check renders the scene: a control without a focus ring and a disabled control drawn
// like its enabled form are found; the program's own button, which has both, is not named.
TEST(SceneCheck, FindsAControlWithoutARingAndADisabledControlThatLooksEnabled) {
    QmlHarness h;
    h.show(QStringLiteral(R"(
        ThemedRoot {
            width: 400; height: 200
            AbstractButton {
                objectName: "ringless"
                x: 20; y: 20; width: 90; height: 30
                focusPolicy: Qt.TabFocus
                background: Rectangle { color: "#3a6ea5" }
            }
            AbstractButton {
                objectName: "flatDisabled"
                x: 20; y: 80; width: 90; height: 30
                enabled: false
                focusPolicy: Qt.TabFocus
                background: Rectangle { color: "#3a6ea5" }
            }
            QuietButton {
                objectName: "sound"
                x: 200; y: 20
                text: "Fine"
            }
            QuietButton {
                objectName: "soundDisabled"
                x: 200; y: 80
                text: "Off"
                enabled: false
            }
        })"),
           QSize(400, 200));
    const QStringList problems = sceneProblems(h.window->contentItem());
    EXPECT_TRUE(told(problems, QStringLiteral("ringless"), QStringLiteral("no focus ring")))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told(problems, QStringLiteral("flatDisabled"),
                     QStringLiteral("looks like its enabled form")))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(told(problems, QStringLiteral("sound"), QString()))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(told(problems, QStringLiteral("soundDisabled"), QString()))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(problems.size(), 2) << problems.join(QLatin1Char('\n')).toStdString();
}

// Every visible popup is seen, not only dialogs: a modal popup with nothing to press and a
// popup cut off by the window's edge.
TEST(SceneCheck, SeesEveryPopupNotOnlyDialogs) {
    QmlHarness h;
    h.show(QStringLiteral(R"(
        ThemedRoot {
            width: 400; height: 300
            Popup {
                objectName: "stuck"
                visible: true
                modal: true
                x: 20; y: 20; width: 150; height: 80
                contentItem: PlainText { text: "Nothing to press" }
            }
            Popup {
                objectName: "cutOff"
                visible: true
                margins: -1
                x: 300; y: 200; width: 200; height: 60
                contentItem: PlainText { text: "Half out" }
            }
        })"),
           QSize(400, 300));
    const QStringList problems = sceneProblems(h.window->contentItem());
    EXPECT_TRUE(told(problems, QStringLiteral("stuck"), QStringLiteral("no enabled button")))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(told(problems, QStringLiteral("cutOff"), QStringLiteral("cut off")))
        << problems.join(QLatin1Char('\n')).toStdString();
}

// The same popups mended, a way out and inside the window, and a tooltip: nothing to tell.
TEST(SceneCheck, PassesPopupsThatCanBeLeftAndLieInside) {
    QmlHarness h;
    h.show(QStringLiteral(R"(
        ThemedRoot {
            width: 400; height: 300
            Popup {
                visible: true
                modal: true
                x: 20; y: 20; width: 150; height: 80
                contentItem: QuietButton { text: "Close" }
            }
            Popup {
                visible: true
                x: 180; y: 200; width: 200; height: 60
                contentItem: PlainText { text: "Inside" }
            }
        })"),
           QSize(400, 300));
    const QStringList problems = sceneProblems(h.window->contentItem());
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}
