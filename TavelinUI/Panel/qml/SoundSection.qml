import QtQuick
import QtQuick.Layouts
import TavelinUI

// The panel's sound block: chips for the spatial-audio mode and, on the right of its
// label, the equalizer menu. Each part shows only once the earbuds have reported its
// value; every press calls the client, also for what is already chosen.
ColumnLayout {
    id: section

    // Every mode, in the order the earbuds' settings list them (the codes are the earbuds').
    readonly property var spatialModes: [
        { value: 0, title: qsTr("Off") },
        { value: 2, title: qsTr("Fixed") },
        { value: 1, title: qsTr("Head tracking") }
    ]

    spacing: 8

    SectionLabel {
        objectName: "spatialAudioLabel"
        visible: Client.spatialAudio !== undefined
        title: qsTr("Spatial audio")
    }
    ChipRow {
        objectName: "spatialAudioChips"
        Layout.fillWidth: true
        visible: Client.spatialAudio !== undefined
        options: section.spatialModes
        selection: Client.spatialAudio
        onSelect: (value) => Client.setSpatialAudio(value)
    }

    RowLayout {
        objectName: "equalizerRow"
        Layout.fillWidth: true
        visible: Client.equalizer !== undefined
        SectionLabel {
            Layout.alignment: Qt.AlignVCenter
            title: qsTr("Equalizer")
        }
        Item {
            Layout.fillWidth: true
        }
        EqualizerMenu {
            objectName: "equalizerMenu"
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
