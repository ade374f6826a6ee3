import QtQuick
import TavelinUI

// A small indeterminate progress mark: eight dots on a ring, fading from full strength
// round the ring, which turns a dot at a time. At 16 pixels a turning ring of dots still
// reads as moving, where a thin arc would be a blur. It stands still while motion is to be
// reduced.
Item {
    id: spinner
    property real size: TextStyles.px(16)
    property color color: ThemedRoot.style.secondaryLabel
    property bool running: visible
    property bool reduceMotion: MotionPreference.reduceMotion
    readonly property int dots: 8
    /// The dot at full strength; advances while turning.
    property int step: 0

    implicitWidth: size
    implicitHeight: size

    Repeater {
        model: spinner.dots
        delegate: Rectangle {
            required property int index
            readonly property real angle: 2 * Math.PI * index / spinner.dots
            readonly property real dot: Math.max(2, spinner.size * 0.2)
            readonly property real reach: (spinner.size - dot) / 2
            x: spinner.size / 2 + reach * Math.sin(angle) - dot / 2
            y: spinner.size / 2 - reach * Math.cos(angle) - dot / 2
            width: dot
            height: dot
            radius: dot / 2
            color: spinner.color
            // The leading dot at full strength, the ones behind it fading out.
            opacity: 1 - 0.8 * (((spinner.step - index) % spinner.dots + spinner.dots)
                                % spinner.dots) / (spinner.dots - 1)
        }
    }

    Timer {
        interval: 90
        repeat: true
        running: spinner.running && !spinner.reduceMotion
        onTriggered: spinner.step = (spinner.step + 1) % spinner.dots
    }

    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("In progress")
}
