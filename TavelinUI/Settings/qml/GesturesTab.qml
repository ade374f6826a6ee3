import QtQuick
import TavelinUI

// The Gestures page. Its controls are not built yet.
Item {
    objectName: "GesturesTab"
    PlainText {
        x: 24
        text: qsTr("Gestures")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
