import QtQuick
import TavelinUI

// A push button in one of the two shared looks, chosen by `accent`: the accent look for
// the main action of a card or prompt (a filled pill in the theme's accent, text in the
// accent text colour), the quiet look for secondary actions (a pill on the tile colour,
// text in the surrounding text colour). AccentButton and QuietButton fix the choice.
ButtonBase {
    id: button
    required property bool accent
    /// An optional symbol before the text.
    property string symbol: ""

    readonly property var style: ThemedRoot.style
    readonly property color foreground: accent ? style.accentText : style.label

    leftPadding: accent ? 14 : 12
    rightPadding: accent ? 14 : 12
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    // Disabled, it is drawn faint and takes no presses.
    opacity: !enabled ? 0.4 : pressed ? (accent ? 0.8 : 0.7) : 1

    contentItem: Row {
        spacing: 5
        Symbol {
            visible: button.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: label.font.pixelSize
            color: button.foreground
        }
        PlainText {
            id: label
            text: button.text
            color: button.foreground
            font.pixelSize: button.accent ? TextStyles.callout : TextStyles.caption
            font.weight: button.accent ? Font.DemiBold : Font.Medium
        }
    }

    background: SelectableBackground {
        selected: button.accent
        radius: 11
        capsule: true
    }

    FocusRing {
        target: button
        controlRadius: 14
    }
}
