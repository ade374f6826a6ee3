import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// Export the earbuds' settings to a file and restore them from one, with a confirmation
// before a restore and one line that says how the last export or restore went.
FormSection {
    id: section
    objectName: "backupSection"
    header: qsTr("Settings backup")

    /// The last status or error of an export or restore; empty before the first.
    property string message: ""

    readonly property bool connected: Client.status === "connected"

    function exportTo(file) {
        Client.exportSettings(file)
    }

    /// The file is read and checked first: only a file that can be restored is asked about.
    function restoreFrom(file) {
        Client.readSettingsFile(file)
    }

    Connections {
        target: Client
        function onExportFinished(ok, text) {
            section.message = ok ? qsTr("Settings saved.") : text
        }
        function onRestoreRefused(text) {
            section.message = text
        }
        function onSettingsFileRead(ok, text) {
            if (ok)
                confirm.open()
            else
                section.message = text
        }
        function onRestoreEnded(outcome) {
            section.message = outcome === "finished"
                ? qsTr("Settings restored.")
                : (Client.lastError !== undefined ? Client.lastError
                                                  : qsTr("The restore was interrupted."))
        }
    }

    RowLayout {
        objectName: "backupButtons"
        enabled: section.connected
        spacing: 8
        QuietButton {
            objectName: "exportSettings"
            text: qsTr("Export settings…")
            onClicked: saveDialog.chooseSaveFile(Client.backupFileName)
        }
        QuietButton {
            objectName: "restoreSettings"
            text: qsTr("Restore settings…")
            onClicked: openDialog.chooseOpenFile()
        }
    }
    FormNote {
        text: qsTr("Saves gestures, equalizers, noise control and the other settings of the earbuds in a file. It holds no Bluetooth address or serial number.")
    }
    FormNote {
        objectName: "backupMessage"
        visible: section.message.length > 0
        text: section.message
    }

    // The files are chosen through the widgets' file dialog, which every desktop has.
    FileChooser {
        id: saveDialog
        objectName: "exportChooser"
        title: qsTr("Export settings")
        nameFilter: qsTr("Settings files (*.json)")
        defaultSuffix: "json"
        onChosen: (file) => section.exportTo(file)
        onUnavailable: (text) => section.message = text
    }
    FileChooser {
        id: openDialog
        objectName: "restoreChooser"
        title: qsTr("Restore settings")
        nameFilter: qsTr("Settings files (*.json)")
        onChosen: (file) => section.restoreFrom(file)
        onUnavailable: (text) => section.message = text
    }

    ConfirmDialog {
        id: confirm
        objectName: "restoreConfirm"
        buttonNames: "restore"
        title: qsTr("Restore these settings?")
        message: qsTr("The earbuds will be changed to the settings in this file. This replaces what they have now.")
        confirmText: qsTr("Restore")
        confirmIsDefault: true
        onAccepted: {
            if (Client.restoreReadSettings())
                section.message = qsTr("Restoring settings…")
        }
    }
}
