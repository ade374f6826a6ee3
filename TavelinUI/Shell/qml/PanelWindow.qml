import QtQuick
import QtQuick.Window
import TavelinUI

// The panel that drops down under the tray item: a frameless window holding the panel body
// on the themed root. Its controller places, sizes, shapes and shows it; the window only
// reports what the user asks for. Where the desktop has no tray it is an ordinary framed
// window instead.
Window {
    id: panel
    objectName: "panelWindow"

    /// The content (the panel body), loaded into the themed root.
    property url contentSource
    property bool framed: false
    property bool glass: false
    property real cornerRadius: 14
    /// The size the content asks for; the controller sizes the window to it.
    readonly property size contentSize: content.item
        ? Qt.size(content.item.implicitWidth, content.item.implicitHeight) : Qt.size(0, 0)

    signal escapePressed()
    signal closeRequested()
    signal settingsRequested(string page)
    signal quitRequested()

    title: "Tavelin"
    color: framed ? root.palette.window : "transparent"

    ThemedRoot {
        id: root
        objectName: "panelRoot"
        anchors.fill: parent

        // The glass theme paints no backdrop of its own: a translucent sheet of the
        // desktop's window colour stands in for the material.
        Rectangle {
            objectName: "glassSheet"
            anchors.fill: parent
            visible: panel.glass
            radius: panel.framed ? 0 : panel.cornerRadius
            color: Qt.rgba(root.palette.window.r, root.palette.window.g, root.palette.window.b,
                           0.9)
        }

        Loader {
            id: content
            objectName: "panelContent"
            anchors.fill: parent
            source: panel.contentSource
        }

        Connections {
            target: content.item
            ignoreUnknownSignals: true
            function onOpenSettings(page) { panel.settingsRequested(page) }
            function onQuitRequested() { panel.quitRequested() }
        }
    }

    Shortcut {
        sequence: "Esc"
        onActivated: panel.escapePressed()
    }
    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: panel.closeRequested()
    }
}
