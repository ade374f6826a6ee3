import QtQuick
import TavelinUI

// One band's gain as a narrow vertical track: +6 dB at the top, −6 dB at the bottom, a fill
// from the 0 dB line to the value and a round thumb on it. It shows `value` only and
// emits `edited` with the wanted gain: a drag whenever the snapped gain under the pointer
// changes (a plain click counts), the arrow keys and assistive technology by one `step`
// each, also at the ends, so every such press is heard again.
Item {
    id: slider
    /// The gain in tenths of a decibel, −60 to 60.
    required property int value
    /// The band's spoken name.
    required property string bandName
    /// The snapping of a drag and the size of one key or assistive step.
    property int step: 10
    signal edited(int value)

    readonly property var style: ThemedRoot.style
    /// Half the thumb: the thumb's centre travels this far inside both ends, so at the
    /// ends it stays within the slider and clear of the band's label under it.
    readonly property real thumbInset: 8
    readonly property real travel: Math.max(0, height - 2 * thumbInset)
    readonly property real zeroY: height / 2
    readonly property real valueY: thumbInset + (1 - (value + 60) / 120) * travel

    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, a)
    }

    function adjust(direction) {
        slider.edited(Math.max(-60, Math.min(60, slider.value + direction * slider.step)))
    }

    function dragTo(y) {
        const gain = EqualizerEditing.gainAt(y - slider.thumbInset, slider.travel, slider.step)
        if (gain !== slider.value)
            slider.edited(gain)
    }

    implicitWidth: 28
    implicitHeight: 190
    opacity: enabled ? 1 : 0.4

    Rectangle {
        objectName: "track"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 5
        height: slider.height
        radius: 2.5
        color: slider.withAlpha(slider.style.label, 0.14)
    }

    // The neon theme's glow around the fill.
    SoftShadow {
        readonly property real spread: 8
        visible: slider.style.isNeon && fill.height > 0
        x: fill.x - spread
        y: fill.y - spread
        width: fill.width + 2 * spread
        height: fill.height + 2 * spread
        inset: spread
        cornerRadius: fill.radius
        color: slider.withAlpha(slider.style.accent, 0.8)
        blur: 4
    }

    Rectangle {
        id: fill
        objectName: "fill"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(slider.zeroY, slider.valueY)
        width: 5
        height: Math.abs(slider.valueY - slider.zeroY)
        radius: 2.5
        color: slider.style.accent
    }

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: slider.zeroY
        width: 14
        height: 1
        color: slider.withAlpha(slider.style.label, 0.35)
    }

    SoftShadow {
        readonly property real spread: 6
        x: thumb.x - spread
        y: thumb.y - spread
        width: thumb.width + 2 * spread
        height: thumb.height + 2 * spread
        inset: spread
        cornerRadius: 8
        color: Qt.rgba(0, 0, 0, 0.3)
        blur: 2
        offsetY: 1
    }

    Rectangle {
        id: thumb
        objectName: "thumb"
        anchors.horizontalCenter: parent.horizontalCenter
        y: slider.valueY - slider.thumbInset
        width: 16
        height: 16
        radius: 8
        color: "white"
    }

    // The keyboard's place, round the thumb.
    Rectangle {
        objectName: "focusRing"
        readonly property Item target: access
        anchors.centerIn: thumb
        width: thumb.width + 6
        height: thumb.height + 6
        radius: height / 2
        color: "transparent"
        visible: access.activeFocus
        border.width: 2
        border.color: slider.style.focusRing
    }

    MouseArea {
        objectName: "dragArea"
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => {
            access.forceActiveFocus(Qt.MouseFocusReason)
            slider.dragTo(mouse.y)
        }
        onPositionChanged: (mouse) => slider.dragTo(mouse.y)
    }

    // The one element that takes the keyboard and that assistive technology sees, in
    // decibels, with the drawn parts hidden.
    Item {
        id: access
        objectName: "accessibleGain"
        anchors.fill: parent
        activeFocusOnTab: true
        Keys.onUpPressed: slider.adjust(1)
        Keys.onDownPressed: slider.adjust(-1)
        readonly property real value: slider.value / 10
        readonly property real minimumValue: -6
        readonly property real maximumValue: 6
        readonly property real stepSize: slider.step / 10
        Accessible.role: Accessible.Slider
        Accessible.name: slider.bandName
        Accessible.description: EqualizerEditing.gainText(slider.value)
        Accessible.focusable: true
        Accessible.onIncreaseAction: slider.adjust(1)
        Accessible.onDecreaseAction: slider.adjust(-1)
    }
}
