import QtQuick
import QtQuick.Window
import TavelinUI

// The settings window: its content (the settings view) on the themed root, at the size the
// content asks for. Made once; closing it only hides it, so its pages keep their state.
Window {
    id: window
    objectName: "settingsWindow"

    property url contentSource
    /// The page asked for; the content opens on its own first page when this is empty.
    property string page
    property bool glass: false
    readonly property size contentSize: content.item
        ? Qt.size(content.item.implicitWidth, content.item.implicitHeight) : Qt.size(0, 0)

    signal closeRequested()
    signal quitRequested()

    /// Turns the window to the page `name`, also when that page was the last one asked for
    /// and the user has moved on since.
    function openPage(name) {
        if (page !== name)
            page = name
        else if (content.item && "openPage" in content.item)
            content.item.openPage(name)
    }

    title: "Tavelin"
    color: glass ? "transparent" : root.palette.window

    ThemedRoot {
        id: root
        objectName: "settingsRoot"
        anchors.fill: parent

        Rectangle {
            objectName: "glassSheet"
            anchors.fill: parent
            visible: window.glass
            color: Qt.rgba(root.palette.window.r, root.palette.window.g, root.palette.window.b,
                           0.9)
        }

        // The content follows the page asked for, when it takes one. (Bound as it loads: a
        // Binding whose condition reads the property it sets runs in a loop.)
        Loader {
            id: content
            objectName: "settingsContent"
            anchors.fill: parent
            source: window.contentSource
            onLoaded: {
                if ("initialPage" in item)
                    item.initialPage = Qt.binding(() => window.page)
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: window.closeRequested()
    }
    Shortcut {
        sequences: [StandardKey.Quit]
        onActivated: window.quitRequested()
    }
}
