import QtQuick
import QtQuick.Layouts
import TavelinUI

// One host on the devices page: its row with a text button to connect or disconnect it,
// and, while it is connected, its two priorities as switches. Voice priority can only be
// chosen while the host does not have all audio.
Card {
    id: card
    /// The host, as the client model lists it.
    required property var device

    padding: 12

    ColumnLayout {
        spacing: 10

        DeviceRow {
            device: card.device
            showsPriorityIcons: false
        }
        Rectangle {
            objectName: "priorityDivider"
            visible: card.device.isConnected
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Qt.rgba(card.style.label.r, card.style.label.g, card.style.label.b, 0.12)
        }
        PriorityRow {
            objectName: "audioPriority"
            visible: card.device.isConnected
            title: qsTr("Prioritize all audio")
            explanation: qsTr("The earbuds play audio only from this device, including calls and the assistant.")
            isOn: card.device.audioPriority
            onSwitched: (on) => Client.setAudioPriority(card.device.id, on)
        }
        PriorityRow {
            objectName: "voicePriority"
            visible: card.device.isConnected
            usable: !card.device.audioPriority
            title: qsTr("Prioritize voice messages")
            explanation: qsTr("The earbuds work only with this device's assistant.")
            isOn: card.device.voicePriority
            onSwitched: (on) => Client.setVoicePriority(card.device.id, on)
        }
    }
}
