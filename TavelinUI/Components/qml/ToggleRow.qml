import QtQuick
import QtQuick.Layouts
import TavelinUI

// A switch row: badge, title and a small switch. The switch shows `isOn` only and emits
// `switched` once per flip with the new position; the title is the switch's accessible name.
Item {
    id: row
    required property string icon
    required property string title
    required property bool isOn
    signal switched(bool on)

    Layout.fillWidth: true
    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight + 10

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 10

        IconBadge {
            systemName: row.icon
            size: 24
        }
        // The title is the switch's label: it dims with the switch.
        PlainText {
            text: row.title
            opacity: control.enabled ? 1 : 0.4
            font.pixelSize: TextStyles.callout
            Layout.alignment: Qt.AlignVCenter
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        BoundSwitch {
            id: control
            isOn: row.isOn
            onSwitched: (on) => row.switched(on)
            Accessible.name: row.title
        }
    }
}
