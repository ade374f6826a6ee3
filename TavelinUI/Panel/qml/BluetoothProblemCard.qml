import QtQuick
import QtQuick.Layouts
import TavelinUI

// Why the program cannot use Bluetooth ("radioOff", "permissionDenied", "serviceNotRunning"
// or "noAdapter", as the client names it) and what to do about it. Where the desktop's own
// Bluetooth settings can help, a button opens them; without a settings program the button is
// hidden and the card says where else to turn. A service that is not running is started
// from a terminal: the settings programs need it themselves.
Card {
    id: card
    required property string problem

    readonly property var style: ThemedRoot.style
    // Looked up once per card: the card is made anew each time a problem appears.
    readonly property bool canOpenSettings: Client.canOpenBluetoothSettings()
    readonly property bool settingsHelp: problem !== "serviceNotRunning"

    objectName: "bluetoothProblemCard"
    padding: 12

    ColumnLayout {
        spacing: 8
        PlainText {
            objectName: "problemTitle"
            Layout.fillWidth: true
            text: {
                switch (card.problem) {
                case "radioOff":
                    return qsTr("Bluetooth is turned off on this computer.")
                case "serviceNotRunning":
                    return qsTr("The Bluetooth service is not running.")
                case "noAdapter":
                    return qsTr("This computer has no Bluetooth adapter.")
                default:
                    return qsTr("Tavelin is not allowed to use Bluetooth.")
                }
            }
            font.pixelSize: TextStyles.callout
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "problemExplanation"
            Layout.fillWidth: true
            text: {
                switch (card.problem) {
                case "radioOff":
                    return qsTr("Turn it on to reach your earbuds.")
                case "serviceNotRunning":
                    return qsTr("Tavelin reaches your earbuds through the system's Bluetooth service (BlueZ). Start it in a terminal with “sudo systemctl start bluetooth”, or ask whoever runs this computer to, then come back.")
                case "noAdapter":
                    return qsTr("Plug in a Bluetooth adapter, or switch on the built-in one, then come back.")
                default:
                    return qsTr("The system refused Tavelin's requests to Bluetooth. Ask whoever runs this computer to allow your user to use Bluetooth, then come back.")
                }
            }
            font.pixelSize: TextStyles.caption
            color: card.style.secondaryLabel
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "problemNoSettings"
            Layout.fillWidth: true
            visible: card.settingsHelp && !card.canOpenSettings
            text: qsTr("No Bluetooth settings program was found. Open your desktop's Bluetooth settings, or use bluetoothctl in a terminal.")
            font.pixelSize: TextStyles.caption
            color: card.style.secondaryLabel
            wrapMode: Text.Wrap
        }
        AccentButton {
            objectName: "problemButton"
            visible: card.settingsHelp && card.canOpenSettings
            text: qsTr("Open Bluetooth Settings")
            onClicked: Client.openBluetoothSettings()
        }
    }
}
