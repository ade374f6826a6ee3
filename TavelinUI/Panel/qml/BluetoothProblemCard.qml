import QtQuick
import QtQuick.Layouts
import TavelinUI

// Why the program cannot use Bluetooth ("radioOff" or "permissionDenied", as the client
// names it), with a button that asks for the settings page where the user fixes it.
Card {
    id: card
    required property string problem
    /// The settings page of the problem is wanted.
    signal openURL(url link)

    readonly property var style: ThemedRoot.style
    readonly property bool radioOff: problem === "radioOff"

    objectName: "bluetoothProblemCard"
    padding: 12

    ColumnLayout {
        spacing: 8
        PlainText {
            objectName: "problemTitle"
            Layout.fillWidth: true
            text: card.radioOff ? qsTr("Bluetooth is turned off on this computer.")
                                : qsTr("Tavelin is not allowed to use Bluetooth.")
            font.pixelSize: TextStyles.callout
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        PlainText {
            objectName: "problemExplanation"
            Layout.fillWidth: true
            text: card.radioOff ? qsTr("Turn it on to reach your earbuds.")
                                : qsTr("Allow Tavelin under Privacy & Security › Bluetooth, then come back.")
            font.pixelSize: TextStyles.caption
            color: card.style.secondaryLabel
            wrapMode: Text.Wrap
        }
        AccentButton {
            objectName: "problemButton"
            text: card.radioOff ? qsTr("Open Bluetooth Settings") : qsTr("Open Privacy Settings")
            onClicked: card.openURL(Client.bluetoothSettingsURL(card.problem))
        }
    }
}
