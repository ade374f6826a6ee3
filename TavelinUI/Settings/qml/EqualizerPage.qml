import QtQuick
import TavelinUI

// The Equalizer page. Its controls are not built yet.
Item {
    objectName: "EqualizerPage"
    PlainText {
        x: 24
        text: qsTr("Equalizer")
        font.pixelSize: TextStyles.title2
        font.weight: Font.DemiBold
    }
}
