import QtQuick
import QtQuick.Layouts
import TavelinUI

// Pausing this computer's players when an earbud comes out needs the permission to press
// the Play/Pause key; this asks the user to allow it.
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
            name: "exclamationmark.triangle.fill"
            size: TextStyles.caption
            color: StatusColors.orange
        }
        PlainText {
            Layout.fillWidth: true
            text: qsTr("To pause this Mac's music, allow Accessibility.")
            font.pixelSize: TextStyles.caption
            color: hint.style.secondaryLabel
            wrapMode: Text.Wrap
        }
        Item {
            Layout.minimumWidth: 4
            implicitWidth: 4
        }
        QuietButton {
            objectName: "allowButton"
            text: qsTr("Allow")
            onClicked: Client.repairPlaybackAccess()
        }
    }
}
