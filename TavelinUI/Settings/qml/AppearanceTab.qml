import QtQuick
import TavelinUI

// The Appearance page. Its controls are not built yet.
Item {
    objectName: "AppearanceTab"
    PlainText {
        x: 24
        text: qsTr("Appearance")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
