import QtQuick
import QtQuick.Layouts
import TavelinUI

// Noise control: a tile per mode, the timed plans, and the levels of the mode in use (with
// the intensity of the adaptive awareness level). Nothing is selected that the earbuds
// have not reported; every press calls the client, also for what is already selected.
ColumnLayout {
    id: section
    // The earbuds' codes of the modes and levels.
    readonly property int modeOff: 0
    readonly property int modeCancellation: 1
    readonly property int modeAwareness: 2
    readonly property int awarenessAdaptive: 4

    readonly property var mode: Client.anc.mode

    readonly property var modes: [
        { value: modeOff, key: "off", symbol: "speaker.slash", title: qsTr("Off") },
        { value: modeCancellation, key: "cancellation", symbol: "waveform.slash",
          title: qsTr("Noise cancelling") },
        { value: modeAwareness, key: "awareness", symbol: "ear.and.waveform",
          title: qsTr("Awareness") }
    ]
    readonly property var cancellationLevels: [
        { value: 1, title: qsTr("Cozy") },
        { value: 0, title: qsTr("General") },
        { value: 2, title: qsTr("Ultra") },
        { value: 3, title: qsTr("Dual engine") }
    ]
    readonly property var awarenessLevels: [
        { value: 2, title: qsTr("Standard") },
        { value: 1, title: qsTr("Voice") },
        { value: awarenessAdaptive, title: qsTr("Adaptive") }
    ]

    spacing: 8

    SectionLabel {
        title: qsTr("Noise control")
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Repeater {
            model: section.modes
            delegate: ModeTile {
                required property var modelData
                objectName: "modeTile-" + modelData.key
                symbol: modelData.symbol
                title: modelData.title
                selected: section.mode !== undefined && section.mode === modelData.value
                onClicked: Client.setANCMode(modelData.value)
            }
        }
    }

    TimedPlanRow {
        objectName: "timedPlanRow"
        Layout.fillWidth: true
    }

    ChipRow {
        objectName: "cancellationChips"
        Layout.fillWidth: true
        visible: section.mode === section.modeCancellation
        options: section.cancellationLevels
        selection: Client.anc.cancellationLevel
        onSelect: (value) => Client.setCancellationLevel(value)
    }

    ChipRow {
        objectName: "awarenessChips"
        Layout.fillWidth: true
        visible: section.mode === section.modeAwareness
        options: section.awarenessLevels
        selection: Client.anc.awarenessLevel
        onSelect: (value) => Client.setAwarenessLevel(value)
    }

    // Made anew each time it appears, so it starts from the client's value.
    Loader {
        objectName: "intensityLoader"
        Layout.fillWidth: true
        active: section.mode === section.modeAwareness
                && Client.anc.awarenessLevel === section.awarenessAdaptive
        visible: active
        sourceComponent: AdaptiveIntensitySlider {
            objectName: "intensitySlider"
        }
    }
}
