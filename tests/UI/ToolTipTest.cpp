#include "support/QmlHarness.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::test;

namespace {

// Every control with a hint, as the views use it, in a Loader the test can empty. The hint
// waits 600 ms after the pointer comes to rest before it opens.
const QString hinted = QStringLiteral(R"QML(
ThemedRoot {
    property alias loader: loader
    Loader {
        id: loader
        objectName: "loader"
        width: 200; height: 40
        sourceComponent: Row {
            IconButton { objectName: "icon"; systemName: "trash"; help: "Copy" }
            PriorityIcon { objectName: "priority"; systemName: "link"; isOn: false; help: "Priority" }
            Button {
                objectName: "attached"; text: "A"; hoverEnabled: true
                ToolTip.text: "Attached"; ToolTip.visible: hovered; ToolTip.delay: 600
            }
            Rectangle {
                objectName: "hint"; width: 30; height: 30
                property alias hovered: hover.hovered
                HoverHandler { id: hover }
                HoverHint { text: "Hint"; shown: hover.hovered }
            }
        }
    }
}
)QML");

} // namespace

// A control that leaves the window (its page changes under the pointer, its row is removed)
// while its hint waits to open never opens the hint without a window: Qt would warn that it
// "cannot find any window to open popup in".
TEST(ToolTip, AHintWhoseControlLeavesTheWindowWhileItWaitsNeverOpens) {
    enum class Leaves { unloaded, takenOut, deleted };
    for (const char* name : {"icon", "priority", "attached", "hint"}) {
        for (const Leaves leaves : {Leaves::unloaded, Leaves::takenOut, Leaves::deleted}) {
            SCOPED_TRACE(std::string(name) + ", case " + std::to_string(int(leaves)));
            QmlHarness h;
            QQuickItem* root = h.show(hinted, QSize(200, 40));
            ASSERT_NE(root, nullptr);
            auto* control = h.find<QQuickItem>(QString::fromLatin1(name));
            ASSERT_NE(control, nullptr);
            // From outside the control onto it: the pointer comes to rest there.
            QTest::mouseMove(h.window.get(), QPoint(199, 39));
            QTest::mouseMove(h.window.get(), QmlHarness::centre(control).toPoint());
            QmlHarness::settle();
            ASSERT_TRUE(control->property("hovered").toBool());
            switch (leaves) {
            case Leaves::unloaded:
                h.find<QQuickItem>(QStringLiteral("loader"))->setProperty("active", false);
                break;
            case Leaves::takenOut:
                control->setParentItem(nullptr);
                break;
            case Leaves::deleted:
                delete control;
                break;
            }
            // Past the hint's delay: an open without a window would warn here.
            QTest::qWait(900);
        }
    }
}
