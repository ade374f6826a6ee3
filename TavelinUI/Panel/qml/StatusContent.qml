import QtQuick
import QtQuick.Layouts
import TavelinUI

// What the panel shows for the connection state: the Bluetooth problem while nothing is
// connected, a hint to pair, the "Connect" card with the button that brings the audio
// here, the waiting card, the card for earbuds that do not answer, or every control while
// connected. Each state's items are made when the state is entered and dropped when it is
// left.
Loader {
    id: panelStatus

    readonly property var style: ThemedRoot.style
    readonly property string status: Client.status
    readonly property bool showsProblem: (status === "noDevice" || status === "disconnected")
                                         && Client.bluetoothProblem !== undefined

    sourceComponent: {
        if (showsProblem)
            return problemState
        switch (status) {
        case "disconnected":
            return disconnectedState
        case "connecting":
            return connectingState
        case "noAnswer":
            return noAnswerState
        case "connected":
            return connectedState
        default:
            return noDeviceState
        }
    }

    Component {
        id: problemState
        BluetoothProblemCard {
            problem: Client.bluetoothProblem !== undefined ? Client.bluetoothProblem : ""
        }
    }

    Component {
        id: noDeviceState
        Card {
            id: pairHint
            objectName: "pairHint"
            padding: 12
            // Looked up once per card, like the problem card's.
            readonly property bool canOpenSettings: Client.canOpenBluetoothSettings()
            ColumnLayout {
                spacing: 8
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("Pair your FreeBuds in your desktop's Bluetooth settings, then come back.")
                    font.pixelSize: TextStyles.callout
                    color: panelStatus.style.secondaryLabel
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "pairNoSettings"
                    Layout.fillWidth: true
                    visible: !pairHint.canOpenSettings
                    text: qsTr("No Bluetooth settings program was found: pair them with bluetoothctl in a terminal.")
                    font.pixelSize: TextStyles.caption
                    color: panelStatus.style.secondaryLabel
                    wrapMode: Text.Wrap
                }
                AccentButton {
                    objectName: "pairSettingsButton"
                    visible: pairHint.canOpenSettings
                    text: qsTr("Open Bluetooth Settings")
                    onClicked: Client.openBluetoothSettings()
                }
            }
        }
    }

    Component {
        id: disconnectedState
        ColumnLayout {
            spacing: 12
            // Why the last attempt failed, until the next one starts: a connect that BlueZ
            // refuses leaves the panel in this state, which would otherwise say nothing.
            PlainText {
                objectName: "connectError"
                Layout.fillWidth: true
                visible: Client.lastError !== undefined
                text: Client.lastError !== undefined ? Client.lastError : ""
                font.pixelSize: TextStyles.caption
                color: panelStatus.style.warning
                wrapMode: Text.Wrap
            }
            Card {
                objectName: "connectCard"
                padding: 12
                RowLayout {
                    spacing: 8
                    PlainText {
                        Layout.fillWidth: true
                        text: qsTr("Open the case near this computer.")
                        font.pixelSize: TextStyles.callout
                        color: panelStatus.style.secondaryLabel
                        wrapMode: Text.Wrap
                    }
                    AccentButton {
                        objectName: "connectButton"
                        text: qsTr("Connect")
                        onClicked: Client.connectToComputer()
                    }
                }
            }
            BringAudioButton {}
        }
    }

    Component {
        id: connectingState
        Card {
            objectName: "connectingCard"
            padding: 12
            RowLayout {
                spacing: 8
                Spinner {
                    objectName: "connectingSpinner"
                }
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("Connecting…")
                    color: panelStatus.style.secondaryLabel
                }
            }
        }
    }

    Component {
        id: noAnswerState
        Card {
            objectName: "noAnswerCard"
            padding: 12
            ColumnLayout {
                spacing: 8
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("The earbuds are connected but not answering the app.")
                    font.pixelSize: TextStyles.callout
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                PlainText {
                    Layout.fillWidth: true
                    text: qsTr("They talk to one app at a time. Close the Huawei app on your phone, or put the earbuds in the case and take them out.")
                    font.pixelSize: TextStyles.caption
                    color: panelStatus.style.secondaryLabel
                    wrapMode: Text.Wrap
                }
                AccentButton {
                    objectName: "tryAgainButton"
                    text: qsTr("Try again")
                    onClicked: Client.retryNow()
                }
            }
        }
    }

    Component {
        id: connectedState
        // Loaded by address: its types are read only once the earbuds are connected.
        Loader {
            source: Qt.resolvedUrl("ConnectedContent.qml")
        }
    }
}
