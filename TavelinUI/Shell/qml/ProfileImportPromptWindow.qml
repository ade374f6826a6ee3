import QtQuick
import QtQuick.Window
import TavelinUI

// The window of the shared-profile question: a small dialog above other windows, since the
// program may have no window open when a link arrives. Its controller shows it while the
// client model has something to ask and hides it after; closing it counts as Cancel.
Window {
    id: window
    objectName: "profilePromptWindow"

    title: qsTr("Tavelin")
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint
    color: root.palette.window
    width: prompt.implicitWidth
    height: prompt.implicitHeight
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height

    ThemedRoot {
        id: root
        anchors.fill: parent
        ProfileImportPrompt {
            id: prompt
            objectName: "profilePrompt"
            anchors.fill: parent
            focus: true
        }
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: prompt.cancel()
    }

    onClosing: prompt.cancel()
}
