import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The intensity of the adaptive awareness level, 0 to 10. It starts at the client's value
// (5 before the earbuds report one), follows later reports except while the user holds the
// thumb, and writes once when the user lets go.
ColumnLayout {
    id: control
    readonly property var style: ThemedRoot.style
    readonly property var reported: Client.anc.adaptiveIntensity
    /// What the thumb shows while the user does not hold it: the client's value when the
    /// slider appears (5 before the earbuds report one), then each later report, except
    /// one that comes while the user drags or that has no value.
    property real current: reported !== undefined ? reported : 5

    onReportedChanged: {
        if (reported !== undefined && !slider.pressed)
            current = reported
    }

    spacing: 2

    BoundSlider {
        id: slider
        objectName: "slider"
        Layout.fillWidth: true
        from: 0
        to: 10
        stepSize: 1
        snapMode: Slider.SnapAlways
        current: control.current
        onCommit: (value) => {
            Client.setAdaptiveIntensity(Math.trunc(value))
            // The client shows the new value at once; a report held back during the drag
            // may have left `current` behind it.
            if (control.reported !== undefined)
                control.current = control.reported
        }
    }

    RowLayout {
        Layout.fillWidth: true
        PlainText {
            text: qsTr("More noise")
            font.pixelSize: TextStyles.caption2
            color: control.style.secondaryLabel
        }
        Item {
            Layout.fillWidth: true
        }
        PlainText {
            text: qsTr("Less noise")
            font.pixelSize: TextStyles.caption2
            color: control.style.secondaryLabel
        }
    }
}
