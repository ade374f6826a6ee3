import QtQuick
import QtQuick.Layouts
import TavelinUI

// One section of a settings form: an optional header over a card holding its rows, one
// above the other.
ColumnLayout {
    id: section
    property string header
    default property alias rows: body.data

    spacing: 6
    Layout.fillWidth: true

    SectionLabel {
        visible: section.header.length > 0
        title: section.header
        Layout.leftMargin: 4
    }
    Card {
        padding: 12
        ColumnLayout {
            id: body
            spacing: 8
        }
    }
}
