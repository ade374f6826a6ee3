import QtQuick
import QtQuick.Controls
import TavelinUI

// A symbol alone as a button, without chrome: `help` is its tooltip, `label` what
// assistive technology reads (the help when not given).
PressButton {
    id: button
    required property string systemName
    required property string help
    property string label: help

    implicitWidth: 26
    implicitHeight: 26
    padding: 0

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: button.systemName
            size: 14
            color: button.hovered ? ThemedRoot.style.label : ThemedRoot.style.secondaryLabel
        }
    }

    ToolTip.text: help
    // A control taken out of its window while hovered must not open its hint there.
    ToolTip.visible: hovered && help.length > 0 && Window.window !== null
    ToolTip.delay: 600

    Accessible.name: label
}
