import QtQuick
import QtQuick.Layouts
import TavelinUI

// A titled picker row of a form: the options ({value, title}) with the current value
// selected; a choice emits `select` with the option's value.
RowLayout {
    id: row
    required property string title
    required property var options
    required property var selection
    signal select(var value)

    spacing: 10
    Layout.fillWidth: true

    // The title is the picker's label: it dims with the picker.
    PlainText {
        objectName: "title"
        text: row.title
        opacity: control.enabled ? 1 : 0.4
        font.pixelSize: TextStyles.body
        Layout.fillWidth: true
        elide: Text.ElideRight
    }
    BoundPicker {
        id: control
        objectName: "picker"
        options: row.options
        selection: row.selection
        Layout.preferredWidth: Math.max(240, implicitWidth, wholeWidth)
        Accessible.name: row.title
        onSelect: (value) => row.select(value)
    }
}
