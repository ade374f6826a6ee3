import QtQuick
import TavelinUI

// The caption above a group of controls.
PlainText {
    required property string title
    readonly property var style: ThemedRoot.style

    text: title
    font.pixelSize: TextStyles.caption
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    font.letterSpacing: 0.6
    color: style.isNeon ? Qt.rgba(style.accent.r, style.accent.g, style.accent.b, 0.85)
                        : style.secondaryLabel
}
