import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A settings page's grouped form: its sections stacked from the top, scrolling within the
// page when they are taller than it. The theme's background shows through.
ScrollView {
    id: form
    default property alias content: column.data

    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        id: column
        x: 24
        width: form.availableWidth - 48
        spacing: 18

        // Room under the last section.
        Item {
            Layout.preferredHeight: 6
            Layout.row: 1000
        }
    }
}
