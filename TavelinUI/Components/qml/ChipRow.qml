import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A row of pill chips, one per option ({value, title}), sharing the row's width. The chip
// whose value equals `selection` is selected (none when `selection` is undefined). Every
// press emits `select` with the chip's value, also for the selected chip; the row changes
// nothing by itself.
RowLayout {
    id: row
    required property var options
    required property var selection
    signal select(var value)

    readonly property var style: ThemedRoot.style

    spacing: 6

    Repeater {
        model: row.options
        delegate: AbstractButton {
            id: chip
            required property var modelData
            required property int index
            readonly property bool isSelected: row.selection !== undefined
                                               && row.selection !== null
                                               && row.selection === modelData.value

            objectName: "chip-" + index
            Layout.fillWidth: true
            opacity: enabled ? 1 : 0.4
            Layout.preferredWidth: 1
            padding: 0
            topPadding: 6
            bottomPadding: 6
            hoverEnabled: true
            focusPolicy: Qt.TabFocus

            contentItem: PlainText {
                horizontalAlignment: Text.AlignHCenter
                text: chip.modelData.title
                color: chip.isSelected ? row.style.accentText : row.style.label
                font.pixelSize: TextStyles.caption
                font.weight: Font.Medium
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(TextStyles.caption * 0.75)
                elide: Text.ElideRight
            }

            background: SelectableBackground {
                selected: chip.isSelected
                radius: 11
                capsule: true
            }

            FocusRing {
                target: chip
                controlRadius: 14
            }

            Keys.onReturnPressed: (event) => { chip.clicked(); event.accepted = true }
            Keys.onEnterPressed: (event) => { chip.clicked(); event.accepted = true }

            onClicked: row.select(modelData.value)

            Accessible.role: Accessible.Button
            Accessible.name: modelData.title
            Accessible.selectable: true
            Accessible.selected: isSelected
        }
    }
}
