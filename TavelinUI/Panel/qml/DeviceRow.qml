import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// One host the earbuds know: its symbol, name and state, and its controls. With
// `showsPriorityIcons` (the panel's form) a connected host shows its two priority icons
// and the connect control is a round symbol button; without (the settings' form, which
// shows the priorities as switches of its own) the control is a text button. The control
// disconnects a host that `device` shows connected and connects any other.
RowLayout {
    id: row
    /// The host, as the client model lists it.
    required property var device
    required property bool showsPriorityIcons

    readonly property var style: ThemedRoot.style
    readonly property string stateText: device.isThisComputer ? qsTr("This computer")
                                        : device.isConnected ? qsTr("Connected")
                                                             : qsTr("Not connected")
    readonly property string playingSuffix: device.isPlaying ? " \u00B7 " + qsTr("Playing") : ""
    readonly property string controlText: {
        if (!device.isConnected)
            return qsTr("Connect")
        if (showsPriorityIcons && device.isThisComputer)
            return qsTr("Disconnect this computer")
        return qsTr("Disconnect")
    }

    function press() {
        if (row.device.isConnected)
            Client.disconnectHost(row.device.id)
        else
            Client.connectHost(row.device.id)
    }

    spacing: 10
    Layout.fillWidth: true
    Layout.topMargin: 5
    Layout.bottomMargin: 5

    IconBadge {
        objectName: "deviceSymbol"
        systemName: row.device.kind === "phone" ? "iphone" : "laptopcomputer"
        size: 24
    }
    ColumnLayout {
        spacing: 1
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        PlainText {
            objectName: "deviceName"
            text: row.device.name
            font.pixelSize: TextStyles.callout
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
        }
        PlainText {
            objectName: "deviceState"
            text: row.stateText + row.playingSuffix
            font.pixelSize: TextStyles.caption2
            color: row.style.secondaryLabel
            Layout.fillWidth: true
        }
    }
    Item { Layout.preferredWidth: 8 }

    PriorityIcon {
        objectName: "audioPriorityIcon"
        visible: row.showsPriorityIcons && row.device.isConnected
        systemName: "lock.fill"
        isOn: row.device.audioPriority
        help: qsTr("Prioritize all audio")
        onSwitched: (on) => Client.setAudioPriority(row.device.id, on)
    }
    PriorityIcon {
        objectName: "voicePriorityIcon"
        visible: row.showsPriorityIcons && row.device.isConnected
        enabled: !row.device.audioPriority
        systemName: "bell.badge.fill"
        isOn: row.device.voicePriority
        help: qsTr("Prioritize voice messages")
        onSwitched: (on) => Client.setVoicePriority(row.device.id, on)
    }

    // The panel's round control: the accent look for "Connect", the tile look otherwise.
    PressButton {
        id: roundControl
        objectName: "connectIcon"
        visible: row.showsPriorityIcons
        implicitWidth: 26
        implicitHeight: 26
        padding: 0
        ringRadius: 13
        pressedOpacity: 0.7
        contentItem: Item {
            Symbol {
                anchors.centerIn: parent
                name: row.device.isConnected ? "xmark" : "link"
                size: 11
                color: row.device.isConnected ? row.style.secondaryLabel : row.style.accentText
            }
        }
        background: SelectableBackground {
            selected: !row.device.isConnected
            radius: 11
            capsule: true
        }
        ToolTip.text: row.controlText
        // A control taken out of its window while hovered must not open its hint there.
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
        Accessible.name: row.controlText
        onClicked: row.press()
    }

    StyledButton {
        objectName: "connectButton"
        visible: !row.showsPriorityIcons
        accent: !row.device.isConnected
        text: row.controlText
        Layout.alignment: Qt.AlignVCenter
        onClicked: row.press()
    }
}
