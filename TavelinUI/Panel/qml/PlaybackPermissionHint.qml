import QtQuick
import QtQuick.Layouts
import TavelinUI

// MPRIS players are paused over D-Bus in any session; every other player is paused with the
// Play/Pause key, which only an X11 session with XTest lets the program press. There is no
// permission the user could grant here, so the hint only says what is needed.
Item {
    id: hint
    readonly property var style: ThemedRoot.style

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 6

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.topMargin: 6
        spacing: 8

        Symbol {
            Layout.alignment: Qt.AlignTop
            name: "exclamationmark.triangle.fill"
            size: TextStyles.caption
            color: hint.style.warning
        }
        PlainText {
            objectName: "playbackHintText"
            Layout.fillWidth: true
            text: qsTr("Pausing players other than MPRIS players needs an X11 session (XTest).")
            font.pixelSize: TextStyles.caption
            color: hint.style.secondaryLabel
            wrapMode: Text.Wrap
        }
    }
}
