import QtQuick
import QtQuick.Controls
import TavelinUI

// A switch that shows only its owner's value. A flip emits `switched` with the new position
// and goes straight back to showing `isOn`, so it moves only when the owner's value does
// (and moves back when the earbuds refuse the change).
Switch {
    id: control
    required property bool isOn
    signal switched(bool on)

    checked: isOn

    contentItem: PlainText {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        verticalAlignment: Text.AlignVCenter
        text: control.text
        color: control.palette.windowText
    }
    onToggled: {
        const wanted = checked
        checked = Qt.binding(() => control.isOn)
        control.switched(wanted)
    }
}
