import QtQuick
import QtQuick.Controls
import TavelinUI

// One choice of a group that shows only its owner's value (`isOn`): a press emits `chosen`
// and the button goes straight back to showing `isOn`. Drawn as a ring in the theme's
// outline colour, with a dot and a ring in the focus colour when chosen, so both stand
// out from the card in every theme.
RadioButton {
    id: control
    required property bool isOn
    signal chosen()

    readonly property var style: ThemedRoot.style

    checked: isOn
    focusPolicy: Qt.TabFocus
    spacing: 8
    opacity: enabled ? 1 : 0.4

    indicator: Rectangle {
        objectName: "radioRing"
        readonly property real side: TextStyles.px(16)
        implicitWidth: side
        implicitHeight: side
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: control.checked ? control.style.focusRing : control.style.outline

        Rectangle {
            objectName: "radioDot"
            visible: control.checked
            anchors.centerIn: parent
            width: parent.width * 0.5
            height: width
            radius: width / 2
            color: control.style.focusRing
        }
    }

    contentItem: PlainText {
        leftPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        text: control.text
    }

    FocusRing {
        target: control
        controlRadius: height / 2
    }

    onToggled: {
        checked = Qt.binding(() => control.isOn)
        control.chosen()
    }
    Keys.onReturnPressed: (event) => { control.chosen(); event.accepted = true }
    Keys.onEnterPressed: (event) => { control.chosen(); event.accepted = true }
}
