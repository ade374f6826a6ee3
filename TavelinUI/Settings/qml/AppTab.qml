import QtQuick
import TavelinUI

// The App page. Its controls are not built yet.
Item {
    objectName: "AppTab"
    PlainText {
        x: 24
        text: qsTr("App")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
