import QtQuick
import QtQuick.Layouts
import TavelinUI

// The earbuds' badge and name, the connection state with its coloured dot, and, while
// connected and known, whether an earbud is in an ear.
RowLayout {
    id: header
    readonly property var style: ThemedRoot.style
    readonly property string status: Client.status

    /// The line under the name for each connection state.
    function statusText(status) {
        switch (status) {
        case "disconnected":
            return qsTr("Not connected to this computer")
        case "connecting":
            return qsTr("Connecting…")
        case "noAnswer":
            return qsTr("Connected, not answering")
        case "connected":
            return qsTr("Connected")
        default:
            return qsTr("No earbuds found")
        }
    }

    function dotColor(status) {
        switch (status) {
        case "connecting":
        case "noAnswer":
            return StatusColors.orange
        case "connected":
            return StatusColors.good
        default:
            return StatusColors.gray
        }
    }

    spacing: 11

    Item {
        implicitWidth: 40
        implicitHeight: 40
        SelectableBackground {
            anchors.fill: parent
            selected: true
            radius: 11
            capsule: false
        }
        Symbol {
            anchors.centerIn: parent
            name: "earbuds"
            size: 18
            color: header.style.accentText
        }
    }

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true

        PlainText {
            objectName: "deviceName"
            Layout.fillWidth: true
            // The name comes from the earbuds and is shown as it is.
            text: Client.deviceName.length > 0 ? Client.deviceName : qsTr("FreeBuds")
            font.pixelSize: TextStyles.headline
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        RowLayout {
            spacing: 5
            Rectangle {
                objectName: "statusDot"
                implicitWidth: 7
                implicitHeight: 7
                radius: 3.5
                color: header.dotColor(header.status)
            }
            PlainText {
                objectName: "statusText"
                text: header.statusText(header.status)
                font.pixelSize: TextStyles.caption
                color: header.style.secondaryLabel
            }
        }
    }

    Item {
        id: inEarMark
        objectName: "inEar"
        readonly property bool inEar: Client.inEar === true
        visible: header.status === "connected" && Client.inEar !== undefined
        implicitWidth: 16
        implicitHeight: 16

        Symbol {
            objectName: "inEarSymbol"
            anchors.centerIn: parent
            name: inEarMark.inEar ? "ear.fill" : "ear"
            size: 16
            color: inEarMark.inEar ? header.style.accent : header.style.secondaryLabel
        }
        HoverHandler {
            id: hover
        }
        HoverHint {
            text: qsTr("Earbuds in ear")
            shown: hover.hovered
        }
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Earbuds in ear")
    }
}
