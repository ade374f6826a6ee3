import QtQuick
import QtQuick.Layouts
import TavelinUI

// What the earbuds told about themselves, a hint about newer firmware, the client's last
// error, the fit test, finding an earbud, and reading everything again.
SettingsForm {
    id: page
    objectName: "AboutTab"

    readonly property var info: Client.info || ({})
    readonly property string deviceName: Client.deviceName !== undefined ? Client.deviceName : ""
    /// A newer firmware for this model, from the last update-feed check; "" for none. The
    /// feed's firmware table is read here so that a check that ends while the page is shown
    /// brings the hint (the lookup itself announces no change).
    readonly property string newerFirmware: {
        const table = Client.knownFirmware
        if (typeof Client.newerFirmware !== "function" || table === undefined)
            return ""
        return Client.newerFirmware(info.model, info.firmware) || ""
    }

    function shown(value) {
        return value !== undefined && value !== null && String(value).length > 0
    }

    FormSection {
        objectName: "identitySection"
        visible: page.shown(page.deviceName) || page.shown(page.info.model)
                 || page.shown(page.info.firmware) || page.shown(page.info.hardware)
                 || page.shown(page.info.serial) || page.shown(Client.lastError)
        FormValueRow {
            objectName: "nameRow"
            visible: page.shown(page.deviceName)
            title: qsTr("Name")
            value: page.deviceName
        }
        FormValueRow {
            objectName: "modelRow"
            visible: page.shown(page.info.model)
            title: qsTr("Model")
            value: visible ? page.info.model : ""
        }
        FormValueRow {
            objectName: "firmwareRow"
            visible: page.shown(page.info.firmware)
            title: qsTr("Firmware")
            value: visible ? page.info.firmware : ""
        }
        FormNote {
            objectName: "firmwareHint"
            visible: page.newerFirmware.length > 0
            text: qsTr("New firmware %1 is available. Update the earbuds from the phone app.").arg(page.newerFirmware)
        }
        FormValueRow {
            objectName: "hardwareRow"
            visible: page.shown(page.info.hardware)
            title: qsTr("Hardware")
            value: visible ? page.info.hardware : ""
        }
        FormValueRow {
            objectName: "serialRow"
            visible: page.shown(page.info.serial)
            title: qsTr("Serial number")
            value: visible ? page.info.serial : ""
        }
        FormNote {
            objectName: "lastError"
            visible: page.shown(Client.lastError)
            text: visible ? Client.lastError : ""
            color: StatusColors.red
        }
    }

    FitTestSection {}
    FindSection {}

    FormSection {
        QuietButton {
            objectName: "reload"
            text: qsTr("Reload from earbuds")
            enabled: Client.status === "connected"
            onClicked: Client.refresh()
        }
    }

    FormNote {
        text: qsTr("Unofficial. Not affiliated with or endorsed by Huawei.")
        Layout.leftMargin: 4
    }
}
