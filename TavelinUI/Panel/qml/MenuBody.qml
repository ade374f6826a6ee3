import QtQuick
import QtQuick.Layouts
import TavelinUI

// The whole content of the panel: a header with the earbuds' name and connection state,
// what fits the connection state (every control while connected), a notice when a newer
// version of the program can be had, and a footer. It keeps no state of its own;
// everything follows the client's published state, and every control calls one of the
// client's operations. Its host places it under a themed root and answers the requests
// that leave the panel: the settings window and quitting (and, if it wants, opening links).
Item {
    id: body

    /// The settings window is wanted, on the given page ("" for the window's own choice).
    signal openSettings(string page)
    /// The user asked to quit the program.
    signal quitRequested()

    readonly property var style: ThemedRoot.style

    implicitWidth: Math.round(340 * Math.max(1, TextStyles.scale))
    implicitHeight: column.implicitHeight + 2 * 14

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        MenuHeader {
            objectName: "header"
            Layout.fillWidth: true
        }
        StatusContent {
            objectName: "statusContent"
            Layout.fillWidth: true
        }
        // The settings' application page holds the update section.
        UpdateNotice {
            objectName: "updateNotice"
            Layout.alignment: Qt.AlignLeft
            Layout.leftMargin: 2
            Layout.maximumWidth: column.width - 2
            updateState: Client.updateState
            onOpenSettings: body.openSettings("app")
        }
        MenuFooter {
            objectName: "footer"
            Layout.fillWidth: true
            onOpenSettings: body.openSettings("")
            onQuitRequested: body.quitRequested()
        }
    }

    // A hairline around the panel; the glass theme lets the window's own edge show instead.
    Rectangle {
        objectName: "panelBorder"
        visible: !body.style.isGlass
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(body.style.label.r, body.style.label.g, body.style.label.b, 0.14)
    }
}
