import QtQuick
import QtQuick.Controls
import TavelinUI

// One theme's preview: a disc in the theme's background with its accent in the middle, the
// theme's name under it, and a ring in its accent when it is the chosen theme.
AbstractButton {
    id: swatch
    required property string theme
    required property string title
    required property string neonHex
    required property bool selected

    readonly property var previewStyle: Theme.style(theme, neonHex)
    readonly property bool isGlass: theme === "glass"

    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    // The keyboard's place, round the whole swatch, so it also shows on the chosen one.
    FocusRing {
        target: swatch
        controlRadius: 12
    }

    contentItem: Column {
        spacing: 7

        Item {
            width: 46
            height: 46
            anchors.horizontalCenter: parent.horizontalCenter

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                visible: !swatch.isGlass
                color: swatch.previewStyle.background !== undefined
                       ? swatch.previewStyle.background : swatch.palette.window
            }
            Rectangle {
                anchors.centerIn: parent
                width: 22
                height: 22
                radius: 11
                visible: !swatch.isGlass
                gradient: Gradient {
                    GradientStop { position: 0; color: swatch.previewStyle.accentTop }
                    GradientStop { position: 1; color: swatch.previewStyle.accentBottom }
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                visible: swatch.isGlass
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Qt.rgba(0, 1, 1, 0.7) }
                    GradientStop { position: 0.5; color: Qt.rgba(0.29, 0, 0.51, 0.7) }
                    GradientStop { position: 1; color: Qt.rgba(1, 0.75, 0.8, 0.6) }
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: Qt.rgba(1, 1, 1, 0.35)
                    border.width: 1.2
                    border.color: Qt.rgba(1, 1, 1, 0.7)
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Qt.rgba(ThemedRoot.style.label.r, ThemedRoot.style.label.g,
                                      ThemedRoot.style.label.b, 0.25)
            }
            // The selection ring, 4 points outside the disc.
            Rectangle {
                objectName: "selectionRing"
                anchors.fill: parent
                anchors.margins: -4
                radius: width / 2
                color: "transparent"
                visible: swatch.selected
                border.width: 2.5
                border.color: swatch.previewStyle.accent
            }
        }

        PlainText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: swatch.title
            font.pixelSize: TextStyles.caption
            font.weight: swatch.selected ? Font.DemiBold : Font.Normal
        }
    }
}
