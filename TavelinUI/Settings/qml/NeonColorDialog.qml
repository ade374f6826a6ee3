import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// Chooses a colour without opacity: a square of saturation (left to right) and brightness
// (top to bottom) for the hue chosen on the strip under it, a preview and the hex code,
// which can also be typed. The square and the strip are plain gradients, so they draw with
// every scene graph renderer, the software one included. `chosen` reports the colour when
// the user takes it with OK or Return; Cancel and Escape close without it.
Popup {
    id: dialog
    /// The colour shown when the dialog opens.
    property color initial: "#00F0FF"
    property string title
    signal chosen(color picked)

    property real hue: 0
    property real saturation: 1
    property real brightness: 1
    readonly property color current: Qt.hsva(hue, saturation, brightness, 1)
    readonly property var style: ThemedRoot.style

    function take(c) {
        // A grey has no hue of its own: the strip keeps the one it shows.
        if (c.hsvHue >= 0)
            hue = c.hsvHue
        saturation = c.hsvSaturation
        brightness = c.hsvValue
        hexField.text = Theme.hexString(c)
    }

    function accept() {
        dialog.chosen(dialog.current)
        dialog.close()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 18
    closePolicy: Popup.CloseOnEscape

    onAboutToShow: {
        take(initial)
        okButton.forceActiveFocus(Qt.TabFocusReason)
    }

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

    Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    contentItem: ColumnLayout {
        spacing: 12
        Keys.onReturnPressed: dialog.accept()
        Keys.onEnterPressed: dialog.accept()

        PlainText {
            text: dialog.title
            font.pixelSize: TextStyles.headline
            font.weight: Font.DemiBold
        }

        Item {
            id: square
            objectName: "colorSquare"
            implicitWidth: 240
            implicitHeight: 160
            Layout.alignment: Qt.AlignHCenter

            Rectangle {
                anchors.fill: parent
                radius: 6
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "white" }
                    GradientStop { position: 1; color: Qt.hsva(dialog.hue, 1, 1, 1) }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "black" }
                }
            }
            Rectangle {
                objectName: "colorMarker"
                width: 14
                height: 14
                radius: 7
                x: dialog.saturation * square.width - width / 2
                y: (1 - dialog.brightness) * square.height - height / 2
                color: "transparent"
                border.width: 2
                border.color: dialog.brightness > 0.5 && dialog.saturation < 0.5 ? "black" : "white"
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function pick(mouse) {
                    dialog.saturation = Math.max(0, Math.min(1, mouse.x / square.width))
                    dialog.brightness = Math.max(0, Math.min(1, 1 - mouse.y / square.height))
                    hexField.text = Theme.hexString(dialog.current)
                }
                onPressed: (mouse) => pick(mouse)
                onPositionChanged: (mouse) => pick(mouse)
            }
        }

        Item {
            id: strip
            objectName: "hueStrip"
            implicitWidth: 240
            implicitHeight: 14
            Layout.alignment: Qt.AlignHCenter

            Rectangle {
                anchors.fill: parent
                radius: 7
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0 / 6; color: Qt.hsva(0 / 6, 1, 1, 1) }
                    GradientStop { position: 1 / 6; color: Qt.hsva(1 / 6, 1, 1, 1) }
                    GradientStop { position: 2 / 6; color: Qt.hsva(2 / 6, 1, 1, 1) }
                    GradientStop { position: 3 / 6; color: Qt.hsva(3 / 6, 1, 1, 1) }
                    GradientStop { position: 4 / 6; color: Qt.hsva(4 / 6, 1, 1, 1) }
                    GradientStop { position: 5 / 6; color: Qt.hsva(5 / 6, 1, 1, 1) }
                    GradientStop { position: 6 / 6; color: Qt.hsva(0.999, 1, 1, 1) }
                }
            }
            Rectangle {
                width: 6
                height: strip.height + 6
                radius: 3
                x: dialog.hue * strip.width - width / 2
                y: -3
                color: "transparent"
                border.width: 2
                border.color: dialog.style.label
            }
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                function pick(mouse) {
                    dialog.hue = Math.max(0, Math.min(0.999, mouse.x / strip.width))
                    hexField.text = Theme.hexString(dialog.current)
                }
                onPressed: (mouse) => pick(mouse)
                onPositionChanged: (mouse) => pick(mouse)
            }
        }

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Rectangle {
                objectName: "colorPreview"
                implicitWidth: 28
                implicitHeight: 28
                radius: 8
                color: dialog.current
                border.width: 1
                border.color: dialog.style.outline
            }
            StyledField {
                id: hexField
                objectName: "colorHex"
                Accessible.name: qsTr("Hex color")
                Layout.fillWidth: true
                maximumLength: 9
                onTextEdited: {
                    if (/^#?[0-9a-fA-F]{6}$/.test(text.trim()))
                        dialog.take(Theme.color(text.trim()))
                }
                onAccepted: dialog.accept()
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            QuietButton {
                objectName: "colorCancel"
                text: qsTr("Cancel")
                onClicked: dialog.close()
            }
            AccentButton {
                id: okButton
                objectName: "colorOK"
                text: qsTr("OK")
                onClicked: dialog.accept()
            }
        }
    }
}
