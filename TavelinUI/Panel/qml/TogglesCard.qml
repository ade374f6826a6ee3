import QtQuick
import QtQuick.Layouts
import TavelinUI

// The earbuds' switches that the panel offers, each only once the earbuds have reported
// it, divided by lines that start under the titles; then the hint about the permission
// that pausing this computer's players needs.
Card {
    id: card
    readonly property var style: ThemedRoot.style

    // In display order; `values` holds the client's value of each (undefined: not read).
    readonly property var rows: [
        { key: "autoPause", icon: "pause.fill", title: qsTr("Pause when removed") },
        { key: "lowLatency", icon: "gamecontroller.fill", title: qsTr("Low latency (games)") },
        { key: "adaptiveVolume", icon: "speaker.wave.2.fill", title: qsTr("Adaptive volume") },
        { key: "conversationAwareness", icon: "bubble.left.and.bubble.right.fill",
          title: qsTr("Conversation awareness") }
    ]
    readonly property var values: [Client.autoPause, Client.lowLatency,
                                   Client.toggles.adaptiveVolume,
                                   Client.toggles.conversationAwareness]
    /// The first row shown; rows after it get a divider.
    readonly property int firstShown: values.findIndex(value => value !== undefined)

    function set(key, on) {
        switch (key) {
        case "autoPause":
            Client.setAutoPause(on)
            break
        case "lowLatency":
            Client.setLowLatency(on)
            break
        case "adaptiveVolume":
            Client.setAdaptiveVolume(on)
            break
        case "conversationAwareness":
            Client.setConversationAwareness(on)
            break
        }
    }

    padding: 10

    ColumnLayout {
        spacing: 0

        Repeater {
            model: card.rows
            delegate: ColumnLayout {
                id: entry
                required property var modelData
                required property int index
                readonly property var value: card.values[index]

                objectName: "toggle-" + modelData.key
                visible: value !== undefined
                spacing: 0
                Layout.fillWidth: true

                Rectangle {
                    objectName: "divider"
                    visible: entry.index > card.firstShown
                    Layout.fillWidth: true
                    Layout.leftMargin: 34
                    implicitHeight: 1
                    color: Qt.rgba(card.style.label.r, card.style.label.g, card.style.label.b, 0.12)
                }
                ToggleRow {
                    objectName: "row"
                    icon: entry.modelData.icon
                    title: entry.modelData.title
                    isOn: entry.value === true
                    onSwitched: (on) => card.set(entry.modelData.key, on)
                }
            }
        }

        PlaybackPermissionHint {
            objectName: "playbackHint"
            Layout.fillWidth: true
            visible: Client.autoPause === true && Client.canControlComputerPlayback !== true
        }
    }
}
