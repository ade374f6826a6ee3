import QtQuick
import QtQuick.Controls
import TavelinUI

// A one-line text field in the theme's look: a rounded box on the tile colour whose border
// (the theme's outline colour) stands out from the card, the focus ring around it while it
// has the keyboard, dimmed while disabled.
TextField {
    id: field
    readonly property var style: ThemedRoot.style

    color: style.label
    placeholderTextColor: style.secondaryLabel
    selectionColor: style.accent
    selectedTextColor: style.onAccent
    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    opacity: enabled ? 1 : 0.4

    background: Rectangle {
        objectName: "fieldBox"
        implicitWidth: 120
        implicitHeight: TextStyles.px(26)
        radius: 6
        color: field.style.tile
        border.width: 1.5
        border.color: field.style.outline
    }

    FocusRing {
        target: field
        controlRadius: 6
    }
}
