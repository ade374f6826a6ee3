import QtQuick
import TavelinUI

// The Devices page. Its controls are not built yet.
Item {
    objectName: "DevicesPage"
    PlainText {
        x: 24
        text: qsTr("Devices")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
