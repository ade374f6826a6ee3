import QtQuick
import TavelinUI

// The ring drawn around the control that has the keyboard focus, in every theme: a
// two-pixel line in the theme's focus colour, two pixels outside the control's outline so
// it also shows on selected, accent-filled surfaces. Place it as a child of the control.
Rectangle {
    id: ring
    /// The control whose focus it shows.
    required property Item target
    /// The control's own corner radius.
    property real controlRadius: 11

    readonly property real gap: 2
    readonly property bool keyboardFocus: target.visualFocus !== undefined
                                          ? target.visualFocus
                                          : target.activeFocus

    objectName: "focusRing"
    visible: keyboardFocus
    x: -gap - border.width
    y: -gap - border.width
    width: target.width + 2 * (gap + border.width)
    height: target.height + 2 * (gap + border.width)
    radius: Math.min(controlRadius + gap + border.width, height / 2)
    z: 100
    color: "transparent"
    border.width: 2
    border.color: ThemedRoot.style.focusRing
}
