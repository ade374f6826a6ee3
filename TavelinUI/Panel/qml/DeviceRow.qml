import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// One host the earbuds know: its kind, name and state, and the control that connects or
// disconnects it. The panel's form (`showsPriorityIcons`) adds the two priority toggles of
// a connected host and uses a round icon button; the settings form uses a text button.
// The row acts on the host as it was when drawn: a press decides between connecting and
// disconnecting from this value.
Item {
    id: row
    required property var device
    required property bool showsPriorityIcons

    readonly property var style: ThemedRoot.style
    readonly property bool connected: device.isConnected === true

    readonly property string stateText: {
        if (device.isThisMac)
            return qsTr("This computer")
        return connected ? qsTr("Connected") : qsTr("Not connected")
    }
    readonly property string playingSuffix: device.isPlaying ? " · " + qsTr("Playing") : ""
    /// The connect control's text: its help and accessible name in the icon form, its
    /// title in the text form.
    readonly property string connectText: {
        if (!connected)
            return qsTr("Connect")
        if (showsPriorityIcons && device.isThisMac)
            return qsTr("Disconnect this computer")
        return qsTr("Disconnect")
    }

    function toggleConnection() {
        if (connected)
            Client.disconnectHost(device.id)
        else
            Client.connectHost(device.id)
    }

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
            objectName: "kindBadge"
            systemName: row.device.kind === "phone" ? "iphone" : "laptopcomputer"
            size: 24
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            PlainText {
                objectName: "hostName"
                Layout.fillWidth: true
                // The name as the earbuds report it.
                text: row.device.name
                font.pixelSize: TextStyles.callout
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            PlainText {
                objectName: "hostState"
                Layout.fillWidth: true
                text: row.stateText + row.playingSuffix
                font.pixelSize: TextStyles.caption2
                color: row.style.secondaryLabel
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Item {
            Layout.minimumWidth: 8
            implicitWidth: 8
        }

        PriorityIcon {
            objectName: "audioPriority"
            visible: row.showsPriorityIcons && row.connected
            systemName: "lock.fill"
            isOn: row.device.audioPriority === true
            help: qsTr("Prioritize all audio")
            onSwitched: (on) => Client.setAudioPriority(row.device.id, on)
        }
        PriorityIcon {
            objectName: "voicePriority"
            visible: row.showsPriorityIcons && row.connected
            enabled: row.device.audioPriority !== true
            systemName: "bell.badge.fill"
            isOn: row.device.voicePriority === true
            help: qsTr("Prioritize voice messages")
            onSwitched: (on) => Client.setVoicePriority(row.device.id, on)
        }

        AbstractButton {
            id: iconButton
            objectName: "connectIcon"
            visible: row.showsPriorityIcons
            implicitWidth: 26
            implicitHeight: 26
            padding: 0
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            opacity: pressed ? 0.7 : 1

            contentItem: Item {
                Symbol {
                    objectName: "connectSymbol"
                    anchors.centerIn: parent
                    name: row.connected ? "xmark" : "link"
                    size: 11
                    color: row.connected ? row.style.secondaryLabel : row.style.accentText
                }
            }
            // The accent circle invites a connect; a disconnect stays quiet.
            background: SelectableBackground {
                selected: !row.connected
                radius: 11
                capsule: true
            }
            FocusRing {
                target: iconButton
                controlRadius: 13
            }
            Keys.onReturnPressed: (event) => { iconButton.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { iconButton.clicked(); event.accepted = true }
            onClicked: row.toggleConnection()

            ToolTip.text: row.connectText
            ToolTip.visible: hovered
            ToolTip.delay: 600
            Accessible.role: Accessible.Button
            Accessible.name: row.connectText
        }

        StyledButton {
            objectName: "connectButton"
            visible: !row.showsPriorityIcons
            accent: !row.connected
            text: row.connectText
            onClicked: row.toggleConnection()
        }
    }
}
