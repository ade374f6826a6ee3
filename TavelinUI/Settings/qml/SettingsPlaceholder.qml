import QtQuick
import QtQuick.Layouts
import TavelinUI

// What the settings window holds until its pages exist: the sidebar of the pages, at the
// window's fixed size.
Item {
    id: placeholder
    readonly property var style: ThemedRoot.style

    implicitWidth: 780
    implicitHeight: 640

    ColumnLayout {
        x: 10
        y: 40
        width: 190 - 20
        spacing: 4

        Repeater {
            model: [
                { symbol: "hand.tap.fill", title: qsTr("Gestures") },
                { symbol: "speaker.wave.2.fill", title: qsTr("Sound") },
                { symbol: "slider.vertical.3", title: qsTr("Equalizer") },
                { symbol: "laptopcomputer.and.iphone", title: qsTr("Devices") },
                { symbol: "paintpalette.fill", title: qsTr("Appearance") },
                { symbol: "gearshape.fill", title: qsTr("App") },
                { symbol: "earbuds", title: qsTr("Device") }
            ]
            delegate: RowLayout {
                required property var modelData
                spacing: 10
                Layout.leftMargin: 8
                Layout.topMargin: 6
                Layout.bottomMargin: 6
                IconBadge { systemName: modelData.symbol; size: 24 }
                PlainText {
                    text: modelData.title
                    font.pixelSize: TextStyles.callout
                    Layout.fillWidth: true
                }
            }
        }
    }

    Rectangle {
        x: 190
        width: 1
        height: parent.height
        color: Qt.rgba(placeholder.style.label.r, placeholder.style.label.g,
                       placeholder.style.label.b, 0.08)
    }
}
