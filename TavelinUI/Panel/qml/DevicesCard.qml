import QtQuick
import QtQuick.Layouts
import TavelinUI

// The hosts the earbuds know, one row each in the earbuds' order, and the button that
// brings the audio to this computer.
ColumnLayout {
    id: card
    readonly property var style: ThemedRoot.style

    spacing: 8

    SectionLabel {
        title: qsTr("Devices")
    }

    Card {
        objectName: "devicesList"
        padding: 10
        ColumnLayout {
            spacing: 0
            Repeater {
                model: Client.devices
                delegate: ColumnLayout {
                    id: entry
                    required property var modelData
                    required property int index
                    objectName: "host-" + modelData.id
                    Layout.fillWidth: true
                    spacing: 0

                    Rectangle {
                        objectName: "divider"
                        visible: entry.index > 0
                        Layout.fillWidth: true
                        Layout.leftMargin: 34
                        implicitHeight: 1
                        color: Qt.rgba(card.style.label.r, card.style.label.g,
                                       card.style.label.b, 0.12)
                    }
                    DeviceRow {
                        objectName: "row"
                        device: entry.modelData
                        showsPriorityIcons: true
                    }
                }
            }
        }
    }

    BringAudioButton {}
}
