import QtQuick
import QtQuick.Layouts
import TavelinUI

// The opt-in diagnostic log: the switch, what it records, and copying, showing and
// clearing the log while it is on.
FormSection {
    id: section
    objectName: "diagnosticSection"
    header: qsTr("Diagnostic log")

    property bool copied: false

    FormSwitchRow {
        objectName: "diagnosticSwitch"
        title: qsTr("Record a diagnostic log")
        isOn: AppOptions.diagnosticLogEnabled
        onSwitched: (on) => {
            AppOptions.setDiagnosticLogEnabled(on)
            section.copied = false
        }
    }
    FormNote {
        text: qsTr("Records what the app sees and decides (earbuds in or out, which apps were making sound, permissions) to help find bugs. It does not record Bluetooth addresses, other devices' names or what you play. Turn it on, repeat the problem, then send the log.")
    }
    RowLayout {
        objectName: "logButtons"
        visible: AppOptions.diagnosticLogEnabled
        spacing: 8
        QuietButton {
            objectName: "copyLog"
            text: qsTr("Copy log")
            onClicked: {
                AppOptions.copyLog()
                section.copied = true
            }
        }
        QuietButton {
            objectName: "revealLog"
            text: qsTr("Show in file manager")
            onClicked: AppOptions.revealLog()
        }
        QuietButton {
            objectName: "clearLog"
            text: qsTr("Clear log")
            onClicked: {
                AppOptions.clearLog()
                section.copied = false
            }
        }
        FormNote {
            objectName: "copiedNote"
            visible: section.copied
            text: qsTr("Copied")
            Layout.fillWidth: false
        }
    }
}
