import QtQuick
import QtQuick.Layouts
import TavelinUI

// A titled switch row of a form that shows `isOn` only and emits `switched` with the
// wanted position.
RowLayout {
    id: row
    required property string title
    required property bool isOn
    signal switched(bool on)

    spacing: 10
    Layout.fillWidth: true

    // The title is the switch's label: it dims with the switch.
    PlainText {
        objectName: "title"
        text: row.title
        opacity: control.enabled ? 1 : 0.4
        font.pixelSize: TextStyles.body
        elide: Text.ElideRight
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
    BoundSwitch {
        id: control
        Layout.alignment: Qt.AlignVCenter
        objectName: "switch"
        isOn: row.isOn
        Accessible.name: row.title
        onSwitched: (on) => row.switched(on)
    }
}
