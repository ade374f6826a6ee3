import QtQuick
import QtQuick.Controls
import TavelinUI

// A small round symbol button that shows one on/off setting (`isOn`, the accent look when
// on) and emits `switched` with the opposite when pressed. It shows `isOn` only. While not
// `enabled` it is drawn at 40% and takes no presses. `help` is its tooltip and accessible
// name.
AbstractButton {
    id: icon
    required property string systemName
    required property bool isOn
    required property string help
    signal switched(bool on)

    readonly property var style: ThemedRoot.style

    implicitWidth: 26
    implicitHeight: 26
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.4

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: icon.systemName
            size: 11
            color: icon.isOn ? icon.style.accentText : icon.style.secondaryLabel
        }
    }

    background: SelectableBackground {
        selected: icon.isOn
        radius: 11
        capsule: true
    }

    FocusRing {
        target: icon
        controlRadius: 13
    }

    // Space presses a button by itself; Return and Enter act as well, as in dialogs.
    Keys.onReturnPressed: (event) => { icon.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { icon.clicked(); event.accepted = true }

    onClicked: icon.switched(!icon.isOn)

    ToolTip.text: help
    // A control taken out of its window while hovered must not open its hint there.
    ToolTip.visible: hovered && help.length > 0 && Window.window !== null
    ToolTip.delay: 600

    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.selectable: true
    Accessible.selected: isOn
}
