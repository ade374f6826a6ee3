import QtQuick
import QtQuick.Controls
import TavelinUI

// A switch that shows only its owner's value. A flip emits `switched` with the new position
// and goes straight back to showing `isOn`, so it moves only when the owner's value does
// (and moves back when the earbuds refuse the change).
//
// Drawn as a pill in the theme's look: on, the knob sits at the right of a track filled
// like a selected surface; off, the knob sits at the left of a hollow, outlined track. So
// on and off differ by the knob's place and by fill against outline, not by colour alone.
Switch {
    id: control
    required property bool isOn
    signal switched(bool on)

    readonly property var style: ThemedRoot.style

    checked: isOn
    focusPolicy: Qt.TabFocus
    spacing: 8
    opacity: enabled ? 1 : 0.4

    indicator: Item {
        objectName: "switchTrack"
        readonly property real trackHeight: TextStyles.px(18)
        implicitWidth: Math.round(trackHeight * 1.8)
        implicitHeight: trackHeight
        x: control.text ? (control.mirrored ? control.width - width - control.rightPadding
                                            : control.leftPadding)
                        : control.leftPadding + (control.availableWidth - width) / 2
        y: control.topPadding + (control.availableHeight - height) / 2
        width: implicitWidth
        height: implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            visible: !control.checked
            color: control.style.tile
            border.width: 1.5
            border.color: control.style.outline
        }
        SelectableBackground {
            anchors.fill: parent
            visible: control.checked
            selected: true
            radius: height / 2
            capsule: true
        }
        Rectangle {
            objectName: "switchKnob"
            readonly property real inset: control.checked ? 3 : 4
            width: parent.height - 2 * inset
            height: width
            radius: width / 2
            y: inset
            x: control.checked ? parent.width - width - inset : inset
            color: control.checked ? control.style.accentText : control.style.secondaryLabel
            Behavior on x {
                enabled: !MotionPreference.reduceMotion
                NumberAnimation { duration: 120; easing.type: Easing.OutQuad }
            }
        }
    }

    contentItem: PlainText {
        leftPadding: control.indicator && !control.mirrored ? control.indicator.width + control.spacing : 0
        rightPadding: control.indicator && control.mirrored ? control.indicator.width + control.spacing : 0
        verticalAlignment: Text.AlignVCenter
        text: control.text
        color: control.palette.windowText
    }

    FocusRing {
        target: control
        controlRadius: height / 2
    }

    function flip(wanted) {
        checked = Qt.binding(() => control.isOn)
        control.switched(wanted)
    }
    onToggled: flip(checked)
    // Space flips a switch by itself; Return and Enter do as well.
    Keys.onReturnPressed: (event) => { flip(!control.isOn); event.accepted = true }
    Keys.onEnterPressed: (event) => { flip(!control.isOn); event.accepted = true }
}
