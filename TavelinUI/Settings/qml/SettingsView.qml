import QtQuick
import TavelinUI

// The settings window's content: the sidebar of the pages and the chosen page. The window
// opens on the page it is asked for, or on the first one.
Item {
    id: view
    objectName: "settingsView"

    /// The page to open on, by name; set once by the window.
    property string initialPage

    implicitWidth: 780
    implicitHeight: 640

    /// Turns to the page `name` (the first one for a name it does not know).
    function openPage(name) {
        body.select(Math.max(0, SettingsPages.indexOf(name)))
    }

    SettingsBody {
        id: body
        anchors.fill: parent
        initialPage: view.initialPage
    }
}
