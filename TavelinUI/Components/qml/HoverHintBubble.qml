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
        visible: bubble.shown
        delay: 600
    }
}
