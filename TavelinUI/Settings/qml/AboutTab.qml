import QtQuick
import TavelinUI

// The Device page. Its controls are not built yet.
Item {
    objectName: "AboutTab"
    PlainText {
        x: 24
        text: qsTr("Device")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
