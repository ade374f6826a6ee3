import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The apps whose sound is never paused or resumed, kept as one stored text of ids joined
// by line feeds. Adding or removing writes the list back without its empty lines.
ColumnLayout {
    id: editor
    objectName: "ignoredAppsEditor"

    readonly property var apps: stored.value.split("\n").filter(entry => entry.length > 0)
    readonly property var added: Client.addingIgnoredApp(field.text, apps)
    readonly property bool canAdd: added.length !== apps.length

    function add() {
        stored.value = Client.addingIgnoredApp(field.text, apps).join("\n")
        field.text = ""
    }

    function remove(entry) {
        stored.value = apps.filter(other => other !== entry).join("\n")
    }

    spacing: 6
    Layout.fillWidth: true

    StoredSetting {
        id: stored
        key: "pauseIgnoredApps"
        fallback: ""
    }

    PlainText {
        text: qsTr("Ignored apps")
        font.pixelSize: TextStyles.callout
    }
    FormNote {
        text: qsTr("Apps listed here are never paused or resumed. Use the app's id as the sound server names it, such as firefox or com.spotify.client.")
    }
    Repeater {
        model: editor.apps
        delegate: RowLayout {
            required property string modelData
            objectName: "ignoredApp"
            Layout.fillWidth: true
            PlainText {
                text: modelData
                font.family: "monospace"
                font.pixelSize: TextStyles.callout
                Layout.fillWidth: true
                elide: Text.ElideMiddle
            }
            // A cross, not a dash: it takes the app off the list.
            IconButton {
                objectName: "removeIgnoredApp"
                systemName: "xmark"
                help: qsTr("Remove from the ignored apps")
                label: qsTr("Remove %1").arg(modelData)
                Accessible.description: qsTr("Remove %1 from the ignored apps: its sound is paused and resumed again.").arg(modelData)
                onClicked: editor.remove(modelData)
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        StyledField {
            id: field
            objectName: "ignoredAppField"
            placeholderText: qsTr("App id")
            Accessible.name: qsTr("App id")
            Layout.fillWidth: true
            onAccepted: editor.add()
        }
        QuietButton {
            objectName: "addIgnoredApp"
            text: qsTr("Add")
            enabled: editor.canAdd
            onClicked: editor.add()
        }
    }
}
