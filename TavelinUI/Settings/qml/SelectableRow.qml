import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A choice in a list of choices: its title (shown as it stands, names included) and a
// checkmark when it is the selected one, on the theme's selectable surface. A press emits
// `clicked`, also when it is selected already.
PressButton {
    id: row
    required property bool selected
    required property string title

    readonly property var style: ThemedRoot.style
    readonly property color foreground: selected ? style.accentText : style.label

    leftPadding: 12
    rightPadding: 12
    topPadding: 9
    bottomPadding: 9
    pressedOpacity: 0.8
    ringRadius: 11
    Layout.fillWidth: true

    contentItem: RowLayout {
        PlainText {
            text: row.title
            color: row.foreground
            font.pixelSize: TextStyles.callout
            font.weight: row.selected ? Font.DemiBold : Font.Normal
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Symbol {
            visible: row.selected
            name: "checkmark"
            size: TextStyles.caption
            color: row.foreground
        }
    }

    background: SelectableBackground {
        selected: row.selected
        radius: 11
        capsule: false
    }

    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: selected
}
