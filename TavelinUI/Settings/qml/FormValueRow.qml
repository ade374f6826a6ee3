import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A labelled value of a form: the title on the left, the value on the right as plain text
// that can be selected and copied.
RowLayout {
    id: row
    required property string title
    required property string value
    property color valueColor: ThemedRoot.style.label
    property int pixelSize: TextStyles.body

    spacing: 10
    Layout.fillWidth: true

    PlainText {
        text: row.title
        font.pixelSize: row.pixelSize
    }
    Item { Layout.fillWidth: true }
    TextEdit {
        objectName: "value"
        text: row.value
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        color: row.valueColor
        font.pixelSize: row.pixelSize
        horizontalAlignment: TextEdit.AlignRight
    }
}
