import QtQuick
import QtQuick.Layouts
import TavelinUI

// The program's own options: the battery beside the tray icon, low-battery warnings,
// opening at login, the global key, the log, and the choice of earbuds when several are
// paired.
SettingsForm {
    id: page
    objectName: "AppTab"

    /// The hint or error under the login switch.
    property string loginError: ""
    readonly property var candidates: Client.candidates || []

    StoredSetting { id: showBattery; key: "showBatteryInMenuBar"; fallback: true }
    StoredSetting { id: notifyLowBattery; key: "notifyLowBattery"; fallback: true }

    Component.onCompleted: AppOptions.refreshLaunchAtLogin()

    FormSection {
        FormSwitchRow {
            objectName: "showBattery"
            title: qsTr("Show battery level beside the tray icon")
            isOn: showBattery.value === true
            onSwitched: (on) => showBattery.value = on
        }
        FormSwitchRow {
            objectName: "notifyLowBattery"
            title: qsTr("Warn when the battery is low")
            isOn: notifyLowBattery.value === true
            onSwitched: (on) => notifyLowBattery.value = on
        }
        FormSwitchRow {
            objectName: "launchAtLogin"
            title: qsTr("Open at login")
            isOn: AppOptions.launchAtLogin
            onSwitched: (on) => page.loginError = AppOptions.setLaunchAtLogin(on)
        }
        FormNote {
            objectName: "loginError"
            visible: page.loginError.length > 0
            color: StatusColors.red
            text: page.loginError
        }
        HotKeyField {}
    }

    UpdateSection {}
    BackupSection {}
    DiagnosticSection {}

    FormSection {
        objectName: "earbudsSection"
        visible: page.candidates.length >= 2
        FormPickerRow {
            objectName: "earbudsPicker"
            title: qsTr("Earbuds")
            options: page.candidates.map(device => ({ value: device.address, title: device.name }))
            selection: Client.selectedAddress !== undefined ? Client.selectedAddress
                       : page.candidates.length > 0 ? page.candidates[0].address : ""
            onSelect: (address) => Client.selectDevice(address)
        }
    }
}
