import QtQuick
import QtQuick.Layouts
import TavelinUI

// "Settings…" on the left, "Quit" on the right, as quiet text buttons. Ctrl+Q quits while
// the panel's window has the focus.
RowLayout {
    id: footer
    signal openSettings()
    signal quitRequested()

    readonly property var style: ThemedRoot.style

    // A button drawn as its text alone (and an optional symbol), in the footer's colour.
    component TextButton: ButtonBase {
        id: button
        property string symbol: ""
        padding: 0
        hoverEnabled: true
        opacity: pressed ? 0.6 : 1
        contentItem: Row {
            spacing: 4
            Symbol {
                visible: button.symbol.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: button.symbol
                size: TextStyles.callout
                color: footer.style.secondaryLabel
            }
            PlainText {
                text: button.text
                font.pixelSize: TextStyles.callout
                color: footer.style.secondaryLabel
            }
        }

        FocusRing {
            target: button
            controlRadius: 4
        }
    }

    spacing: 8

    TextButton {
        objectName: "settingsButton"
        Layout.leftMargin: 2
        symbol: "gearshape"
        text: qsTr("Settings…")
        onClicked: footer.openSettings()
    }
    Item {
        Layout.fillWidth: true
    }
    TextButton {
        objectName: "quitButton"
        Layout.rightMargin: 2
        text: qsTr("Quit")
        onClicked: footer.quitRequested()
    }

    Shortcut {
        objectName: "quitShortcut"
        sequence: "Ctrl+Q"
        context: Qt.WindowShortcut
        onActivated: footer.quitRequested()
    }
}
