import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A settings page's grouped form: its sections stacked from the top, scrolling within the
// page when they are taller than it, with room above the first section and under the last.
// The control that takes the keyboard's focus is scrolled into view, with its focus ring.
// The theme's background shows through.
ScrollView {
    id: form
    default property alias content: column.data

    readonly property real topRoom: 6
    readonly property real bottomRoom: 24
    /// The item that has the keyboard's focus in this window.
    readonly property Item focusedItem: Window.activeFocusItem

    contentWidth: availableWidth
    contentHeight: column.implicitHeight + topRoom + bottomRoom
    clip: true

    /// Scrolls the least that shows `item` (with a margin for its focus ring) when it lies
    /// in this form.
    function reveal(item) {
        if (!item || !form.visible)
            return
        let inside = item
        while (inside && inside !== column)
            inside = inside.parent
        if (!inside)
            return
        const flick = form.contentItem
        const margin = 10
        const box = item.mapToItem(column, 0, 0, item.width, item.height)
        const top = column.y + box.y - margin
        const bottom = column.y + box.y + box.height + margin
        const most = Math.max(0, form.contentHeight - flick.height)
        if (top < flick.contentY)
            flick.contentY = Math.max(0, Math.min(most, top))
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.max(0, Math.min(most, bottom - flick.height))
    }
    onFocusedItemChanged: reveal(focusedItem)

    ColumnLayout {
        id: column
        x: 24
        y: form.topRoom
        width: form.availableWidth - 48
        spacing: 18
    }
}
