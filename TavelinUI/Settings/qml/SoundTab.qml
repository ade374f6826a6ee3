import QtQuick
import TavelinUI

// The Sound page. Its controls are not built yet.
Item {
    objectName: "SoundTab"
    PlainText {
        x: 24
        text: qsTr("Sound")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
