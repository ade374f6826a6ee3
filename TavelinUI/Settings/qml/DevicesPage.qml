import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The earbuds' multi-connection: whether they stay connected to several hosts at once,
// and each host they know with its state and priorities. The list is read again each time
// the page comes on screen. Turning multi-connection off cuts hosts off, so it asks first.
SettingsForm {
    id: page
    objectName: "DevicesPage"

    /// The question before turning multi-connection off is open.
    property bool confirmingMultiOff: false

    readonly property bool connected: Client.status === "connected"
    readonly property var devices: Client.devices || []

    enabled: connected
    Component.onCompleted: Client.refreshDevices()

    Card {
        objectName: "multiConnectionCard"
        visible: Client.multiConnect !== undefined
        padding: 12
        ColumnLayout {
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: qsTr("Multi-connection")
                    font.pixelSize: TextStyles.callout
                    font.weight: Font.Medium
                    Layout.fillWidth: true
                }
                BoundSwitch {
                    objectName: "switch"
                    isOn: Client.multiConnect === true
                    Accessible.name: qsTr("Multi-connection")
                    onSwitched: (on) => {
                        if (on)
                            Client.setMultiConnect(true)
                        else
                            page.confirmingMultiOff = true
                    }
                }
            }
            FormNote {
                text: qsTr("Stay connected to several devices and switch between them.")
            }
        }
    }

    ColumnLayout {
        spacing: 8
        Layout.fillWidth: true
        SectionLabel { title: qsTr("Devices") }
        PlainText {
            objectName: "noDevices"
            visible: page.devices.length === 0
            text: qsTr("Connect the earbuds to see their devices.")
            font.pixelSize: TextStyles.callout
            color: ThemedRoot.style.secondaryLabel
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Repeater {
            model: page.devices
            delegate: DeviceCard {
                required property var modelData
                objectName: "device-" + modelData.id
                device: modelData
            }
        }
    }

    ConfirmDialog {
        objectName: "multiOffConfirm"
        buttonNames: "multiOff"
        title: qsTr("Turn off multi-connection?")
        message: qsTr("Turning this off disconnects every device but one, which may be this computer.")
        confirmText: qsTr("Turn off")
        visible: page.confirmingMultiOff
        onClosed: page.confirmingMultiOff = false
        onAccepted: {
            if (page.confirmingMultiOff)
                Client.setMultiConnect(false)
            page.confirmingMultiOff = false
        }
        onRejected: page.confirmingMultiOff = false
    }
}
