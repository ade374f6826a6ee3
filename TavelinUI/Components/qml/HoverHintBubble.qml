import QtQuick
import QtQuick.Controls

// What HoverHint loads: the controls' tooltip over an item of its parent's size, so it sits
// where a tooltip attached to the parent would.
Item {
    id: bubble

    property string text
    property bool shown: false

    ToolTip {
        text: bubble.text
        // A parent taken out of its window while hovered must not open its hint there.
        visible: bubble.shown && bubble.Window.window !== null
        delay: 600
    }
}
