import QtQuick
import QtQuick.Layouts
import TavelinUI

// Every control of the panel while the earbuds are connected. The panel loads it by its
// address only when they are, so that a panel opened without earbuds never loads the
// controls' types.
ColumnLayout {
    id: connected

    readonly property var style: ThemedRoot.style

    spacing: 12
    PlainText {
        objectName: "lastError"
        Layout.fillWidth: true
        visible: Client.lastError !== undefined
        // The client's own message, shown as it is.
        text: Client.lastError !== undefined ? Client.lastError : ""
        font.pixelSize: TextStyles.caption
        color: connected.style.warning
        wrapMode: Text.Wrap
    }
    BatteryRow {
        objectName: "batteryRow"
        Layout.fillWidth: true
        battery: Client.battery
    }
    NoiseControlSection {
        objectName: "noiseControl"
        Layout.fillWidth: true
    }
    SoundSection {
        objectName: "soundSection"
        Layout.fillWidth: true
        visible: Client.spatialAudio !== undefined || Client.equalizer !== undefined
    }
    TogglesCard {
        objectName: "togglesCard"
    }
    // One host needs no choosing: the card shows from two on.
    DevicesCard {
        objectName: "devicesCard"
        Layout.fillWidth: true
        visible: Client.devices.length >= 2
    }
}
