import QtQuick
import QtQuick.Layouts
import TavelinUI

// Asks the client to connect this computer if needed and make the earbuds play its audio.
// While that runs the button shows a spinner and takes no presses; how it ended shows
// elsewhere (the devices, or the client's message when it gave up).
QuietButton {
    id: button
    readonly property bool bringing: Client.bringingAudio === true

    objectName: "bringAudioButton"
    Layout.fillWidth: true
    text: qsTr("Bring audio to this computer")
    enabled: !bringing
    opacity: !enabled ? 0.6 : (pressed ? 0.7 : 1)

    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        RowLayout {
            id: content
            anchors.centerIn: parent
            spacing: 6
            Spinner {
                objectName: "bringAudioSpinner"
                visible: button.bringing
                size: TextStyles.px(14)
                color: button.foreground
            }
            PlainText {
                text: button.text
                color: button.foreground
                font.pixelSize: TextStyles.caption
                font.weight: Font.Medium
            }
        }
    }

    onClicked: Client.bringAudioToThisComputer()

    HoverHint {
        text: qsTr("Connects this computer if needed and makes the earbuds play its audio.")
        shown: button.hovered
    }
}
