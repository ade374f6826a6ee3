import QtQuick
import QtQuick.Controls
import TavelinUI

// A question before a step that cannot be undone or that cuts something off, drawn in the
// window's theme so its texts stay legible on dark and light themes: the title, a
// message, Cancel and the step's own button. `accepted` means the user chose the step;
// every other way of closing is `rejected`.
Dialog {
    id: dialog
    required property string message
    required property string confirmText
    /// The objectName prefix of the two buttons ("<prefix>Cancel", "<prefix>Confirm").
    property string buttonNames: "confirm"

    readonly property var style: ThemedRoot.style

    /// The program's question gate's token while this question is on screen, else 0.
    property int questionToken: 0

    // One question on screen at a time across the program (a shared-profile prompt, the
    // question to bring the audio here): while another is open, this one closes again as it
    // opens, which its page takes as a "no", and the gate says so in the log. A link that
    // asks meanwhile waits for this one.
    // (Closed from the event loop: a popup cannot close while it is still opening, and the
    // pages open it through a binding that its closing changes.)
    onAboutToShow: {
        questionToken = Client.openQuestion(objectName)
        if (questionToken === 0)
            Qt.callLater(dialog.close)
    }
    onClosed: {
        Client.closeQuestion(questionToken)
        questionToken = 0
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 380
    padding: 18
    topPadding: 6

    background: Rectangle {
        radius: 12
        color: dialog.style.background !== undefined ? dialog.style.background : dialog.palette.window
        border.width: 1
        border.color: dialog.style.cardStroke
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: dialog.style.card
        }
    }

    header: PlainText {
        text: dialog.title
        font.pixelSize: TextStyles.headline
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        leftPadding: 18
        rightPadding: 18
        topPadding: 18
    }

    contentItem: PlainText {
        text: dialog.message
        color: dialog.style.secondaryLabel
        wrapMode: Text.Wrap
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        spacing: 8
        padding: 18
        topPadding: 0
        background: null
        QuietButton {
            objectName: dialog.buttonNames + "Cancel"
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        AccentButton {
            objectName: dialog.buttonNames + "Confirm"
            text: dialog.confirmText
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }
}
