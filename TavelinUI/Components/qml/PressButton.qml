import QtQuick
import QtQuick.Controls
import TavelinUI

// A button of the controls' own kind for the lists and icons of the pages: taken by Tab,
// pressed by Space, Return and Enter, with the focus ring while the keyboard is on it,
// dimmed while pressed and, more, while disabled (when it takes no presses).
AbstractButton {
    id: button
    /// The corner radius of what the button draws, for its focus ring.
    property real ringRadius: 7
    /// The opacity while the button is held down.
    property real pressedOpacity: 0.6

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: !enabled ? 0.4 : pressed ? pressedOpacity : 1

    Keys.onReturnPressed: (event) => { button.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { button.clicked(); event.accepted = true }

    FocusRing {
        target: button
        controlRadius: button.ringRadius
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
