import QtQuick
import QtQuick.Controls
import TavelinUI

// A drop-down list of options ({value, title}) that shows its owner's `selection` (nothing
// chosen when no option has that value). A choice emits `select` with the option's value
// and goes back to showing `selection`. Titles are shown as plain text.
ComboBox {
    id: control
    required property var options
    required property var selection
    signal select(var value)

    function indexOfValue(value) {
        if (value === undefined || value === null)
            return -1
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === value)
                return i
        }
        return -1
    }

    readonly property int selectedIndex: indexOfValue(selection)

    model: options
    textRole: "title"
    /// The width that shows every title whole in the shown choice's font, with the padding
    /// and the arrow, so the current choice is never cut short.
    readonly property real wholeWidth: {
        let widest = 0
        for (let i = 0; i < options.length; ++i)
            widest = Math.max(widest, titleMetrics.advanceWidth(options[i].title))
        return Math.ceil(widest) + 8 + (indicator ? indicator.width : 0) + 4 + leftPadding
               + rightPadding + 2
    }

    FontMetrics {
        id: titleMetrics
        font: control.contentItem ? control.contentItem.font : control.font
    }
    currentIndex: selectedIndex
    displayText: selectedIndex >= 0 ? options[selectedIndex].title : ""
    opacity: enabled ? 1 : 0.4

    FocusRing {
        target: control
        controlRadius: 4
    }

    // Return and Enter open the list as Space does, when the key comes up (the combo box
    // itself would take the highlighted option on that release); in the open list they
    // take the highlighted option.
    property bool openOnRelease: false
    function returnPressed(event) {
        if (popup.visible) {
            event.accepted = false
            return
        }
        if (!event.isAutoRepeat)
            openOnRelease = true
        event.accepted = true
    }
    Keys.onReturnPressed: (event) => returnPressed(event)
    Keys.onEnterPressed: (event) => returnPressed(event)
    Keys.onReleased: (event) => {
        if ((event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter) || !openOnRelease)
            return
        event.accepted = true
        if (event.isAutoRepeat)
            return
        openOnRelease = false
        popup.open()
    }
    onActiveFocusChanged: if (!activeFocus) openOnRelease = false

    onActivated: (index) => {
        currentIndex = Qt.binding(() => control.selectedIndex)
        control.select(control.options[index].value)
    }

    // The style's arrow is an image that the software scene graph keeps after its window is
    // gone; a symbol is painted instead.
    indicator: Symbol {
        x: control.mirrored ? 8 : control.width - width - 8
        y: (control.height - height) / 2
        name: "chevron.up.chevron.down"
        size: 10
        color: control.palette.buttonText
    }

    contentItem: PlainText {
        leftPadding: 8
        rightPadding: control.indicator ? control.indicator.width + 4 : 8
        verticalAlignment: Text.AlignVCenter
        text: control.displayText
        color: control.palette.buttonText
        elide: Text.ElideRight
    }

    delegate: ItemDelegate {
        id: item
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : implicitWidth
        highlighted: control.highlightedIndex === index
        contentItem: PlainText {
            text: item.modelData.title
            color: item.highlighted ? item.palette.highlightedText : item.palette.text
            elide: Text.ElideRight
        }
    }
}
