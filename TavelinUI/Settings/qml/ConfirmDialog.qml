import QtQuick
import QtQuick.Controls
import TavelinUI

// A question before a step that cannot be undone or that cuts something off, drawn in the
// window's theme so its texts stay legible on dark and light themes: the title, a
// message, Cancel and the step's own button. `accepted` means the user chose the step;
// every other way of closing (Cancel, Escape, a press outside) is `rejected`.
//
// The buttons are the program's own, which are plain items: a DialogButtonBox only takes
// the controls' buttons, so they sit in a row of their own and answer the dialog
// themselves. The default button has the keyboard focus when the question opens, so
// Return answers with it; Tab moves to the other one.
Dialog {
    id: dialog
    required property string message
    required property string confirmText
    /// The objectName prefix of the two buttons ("<prefix>CancelButton",
    /// "<prefix>ConfirmButton").
    property string buttonNames: "confirm"
    /// Whether Return confirms: only for a question whose step is the expected answer.
    /// Otherwise the safe answer, Cancel, is the default.
    property bool confirmIsDefault: false

    readonly property var style: ThemedRoot.style
    readonly property Item defaultButton: confirmIsDefault ? confirmButton : cancelButton

    /// The program's question gate's token while this question is on screen, else 0.
    property int questionToken: 0

    /// The window the question is drawn in, while it is drawn.
    readonly property var hostWindow: messageText.Window.window

    // One question on screen at a time across the program (a shared-profile prompt, the
    // question to bring the audio here): while another is open, this one closes again as it
    // opens, which its page takes as a "no", and the gate says so in the log. A link that
    // asks meanwhile waits for this one.
    // (Closed from the event loop: a popup cannot close while it is still opening, and the
    // pages open it through a binding that its closing changes.)
    // The turn ends with the question however it ends: answered, cancelled, or destroyed
    // with its page (the gate watches the dialog for that).
    onAboutToShow: {
        questionToken = Client.openQuestion(objectName, dialog)
        if (questionToken === 0)
            Qt.callLater(dialog.close)
    }
    onClosed: giveBackTurn()

    function giveBackTurn() {
        Client.closeQuestion(questionToken)
        questionToken = 0
    }

    // A question nobody can see is no question: when its window is hidden (the settings
    // window closed), it is cancelled and its turn given back at once.
    Connections {
        target: dialog.hostWindow
        function onVisibleChanged() {
            if (dialog.hostWindow.visible)
                return
            dialog.giveBackTurn()
            if (dialog.visible)
                dialog.reject()
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    width: 380
    padding: 18
    topPadding: 6

    onOpened: defaultButton.forceActiveFocus(Qt.PopupFocusReason)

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
        id: messageText
        text: dialog.message
        color: dialog.style.secondaryLabel
        wrapMode: Text.Wrap
    }

    footer: Item {
        implicitWidth: buttons.implicitWidth + 36
        implicitHeight: buttons.implicitHeight + 18
        Row {
            id: buttons
            objectName: dialog.buttonNames + "Buttons"
            anchors.right: parent.right
            anchors.rightMargin: 18
            anchors.top: parent.top
            spacing: 8
            QuietButton {
                id: cancelButton
                objectName: dialog.buttonNames + "CancelButton"
                text: qsTr("Cancel")
                onClicked: dialog.reject()
            }
            AccentButton {
                id: confirmButton
                objectName: dialog.buttonNames + "ConfirmButton"
                text: dialog.confirmText
                onClicked: dialog.accept()
            }
        }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }
}
