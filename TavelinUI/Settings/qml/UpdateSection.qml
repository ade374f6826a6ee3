import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The running version, where the update flow stands with the one action that fits, and
// the switch of the daily check. Feed texts (versions, notes) are shown as plain text.
FormSection {
    id: section
    objectName: "updateSection"
    header: qsTr("Updates")

    readonly property var state: Client.updateState || ({ kind: "idle", version: "", message: "" })
    readonly property string kind: state.kind
    readonly property bool busy: ["downloading", "installing", "checking"].indexOf(kind) >= 0
    readonly property bool offersCheck: ["idle", "upToDate", "failed"].indexOf(kind) >= 0

    StoredSetting { id: notify; key: "notifyAboutUpdates"; fallback: true }

    FormValueRow {
        objectName: "versionRow"
        title: qsTr("Version")
        value: Client.currentVersion
    }
    RowLayout {
        objectName: "updateStateRow"
        spacing: 8
        Layout.fillWidth: true
        Spinner {
            objectName: "updateProgress"
            visible: section.busy
            running: visible
        }
        QuietButton {
            objectName: "checkButton"
            visible: section.offersCheck
            text: qsTr("Check for updates")
            onClicked: Client.checkForUpdates()
        }
        AccentButton {
            objectName: "downloadButton"
            visible: section.kind === "available"
            text: qsTr("Download version ") + section.state.version
            onClicked: Client.downloadUpdate()
        }
        AccentButton {
            objectName: "installButton"
            visible: section.kind === "ready"
            text: qsTr("Install and restart")
            onClicked: Client.installUpdate()
        }
        PlainText {
            objectName: "updateCaption"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: TextStyles.caption
            color: section.kind === "failed" ? StatusColors.red : ThemedRoot.style.secondaryLabel
            visible: text.length > 0
            text: {
                const v = section.state.version
                switch (section.kind) {
                case "available":
                    return Client.releaseNotes !== undefined ? Client.releaseNotes
                                                             : qsTr("A new version is available.")
                case "downloading":
                    return qsTr("Downloading version ") + v + qsTr("…")
                case "ready":
                    return qsTr("Version ") + v + qsTr(" is ready. The app will close and open again.")
                case "installing":
                    return qsTr("Installing version ") + v + qsTr("…")
                case "openedInstaller":
                    return section.state.message
                case "checking":
                    return qsTr("Checking…")
                case "upToDate":
                    return qsTr("You have the latest version.")
                case "failed":
                    return section.state.message
                default:
                    return ""
                }
            }
        }
    }
    FormSwitchRow {
        objectName: "notifySwitch"
        title: qsTr("Tell me when a new version is available")
        isOn: notify.value === true
        onSwitched: (on) => notify.value = on
    }
    FormNote {
        text: qsTr("While this is on, the app asks the update server once a day whether there is a new version, and also whenever you press the button. It sends nothing about you.")
    }
}
