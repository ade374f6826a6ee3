import QtQuick
import QtQuick.Layouts
import TavelinUI

// A host's priority as a small switch with its title and, below, what it does. It shows
// `isOn` only and emits `switched` with the wanted position. A row that cannot be used is
// dimmed and takes no flips, whatever it shows.
ColumnLayout {
    id: row
    required property string title
    required property string explanation
    required property bool isOn
    property bool usable: true
    signal switched(bool on)

    spacing: 2
    enabled: usable
    // Dimmed whenever it takes no flips: unusable, or on a page disabled as a whole.
    opacity: enabled ? 1 : 0.45
    Layout.fillWidth: true

    RowLayout {
        Layout.fillWidth: true
        PlainText {
            text: row.title
            font.pixelSize: TextStyles.callout
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        BoundSwitch {
            objectName: "switch"
            isOn: row.isOn
            scale: 0.8
            // The row is dimmed as a whole already.
            opacity: 1
            Accessible.name: row.title
            onSwitched: (on) => row.switched(on)
        }
    }
    FormNote {
        text: row.explanation
    }
}
