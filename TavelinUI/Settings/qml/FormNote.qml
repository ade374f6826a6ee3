import QtQuick
import QtQuick.Layouts
import TavelinUI

// An explanation under a control: caption size, secondary colour, wrapping as needed.
PlainText {
    font.pixelSize: TextStyles.caption
    color: ThemedRoot.style.secondaryLabel
    wrapMode: Text.Wrap
    Layout.fillWidth: true
}
