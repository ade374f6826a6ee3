import QtQuick
import QtQuick.Layouts
import TavelinUI

// The question a share link asks: add the shared equalizer profile to the earbuds? When the
// user agrees and the earbuds cannot take it (not connected, or full), the same place says
// so and how to get there. The profile's name comes from the link and is shown as it is.
// Return answers with the main button (unless a button with the keyboard focus takes it),
// Escape cancels.
Item {
    id: prompt

    readonly property var style: ThemedRoot.style
    readonly property var pending: Client.pendingSharedProfile
    readonly property bool failed: Client.sharedProfileFailed
    /// There is something to ask or to tell.
    readonly property bool open: pending !== undefined || failed

    /// The main button's answer.
    function accept() {
        if (failed)
            Client.dismissSharedProfile()
        else if (pending !== undefined)
            Client.acceptSharedProfile()
    }
    function cancel() {
        Client.dismissSharedProfile()
    }

    Keys.onReturnPressed: accept()
    Keys.onEnterPressed: accept()
    Keys.onEscapePressed: cancel()

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 2 * 20

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            IconBadge {
                Layout.alignment: Qt.AlignTop
                systemName: prompt.failed ? "exclamationmark.triangle.fill" : "slider.vertical.3"
                size: 32
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                PlainText {
                    objectName: "promptTitle"
                    Layout.fillWidth: true
                    text: prompt.failed ? qsTr("The profile could not be added")
                                        : qsTr("Add this equalizer profile?")
                    font.pixelSize: TextStyles.headline
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }
                PlainText {
                    objectName: "promptText"
                    Layout.fillWidth: true
                    text: prompt.failed
                          ? qsTr("Connect the earbuds, and delete a profile if they are full, then open the link again.")
                          : qsTr("“%1” was shared in a link. It will be saved as a custom profile in your earbuds.")
                                .arg(prompt.pending !== undefined ? prompt.pending.name : "")
                    font.pixelSize: TextStyles.callout
                    color: prompt.style.secondaryLabel
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            Item {
                Layout.fillWidth: true
            }
            QuietButton {
                objectName: "cancelButton"
                visible: !prompt.failed
                text: qsTr("Cancel")
                onClicked: prompt.cancel()
            }
            AccentButton {
                objectName: "addButton"
                visible: !prompt.failed
                text: qsTr("Add profile")
                onClicked: prompt.accept()
            }
            AccentButton {
                objectName: "okButton"
                visible: prompt.failed
                text: qsTr("OK")
                onClicked: prompt.accept()
            }
        }
    }
}
