import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A large selectable tile: symbol over caption. Every press emits `clicked`, also when the
// tile is already selected; the tile shows `selected` as its owner binds it.
AbstractButton {
    id: tile
    required property string symbol
    required property string title
    required property bool selected

    readonly property var style: ThemedRoot.style
    readonly property color foreground: selected ? style.accentText : style.label

    Layout.fillWidth: true
    opacity: enabled ? 1 : 0.4
    padding: 0
    topPadding: 11
    bottomPadding: 11
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    // Tiles share their row equally. The natural size comes from the caption at full size,
    // so fitting the caption into a narrow tile does not feed back into the layout.
    Layout.preferredWidth: 1
    implicitWidth: Math.max(22, metrics.width) + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    TextMetrics {
        id: metrics
        font: caption.font
        text: tile.title
    }

    contentItem: Item {
        implicitHeight: 22 + 7 + metrics.height
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: (22 - size) / 2
            name: tile.symbol
            size: 19
            color: tile.foreground
        }
        PlainText {
            id: caption
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: metrics.height
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: tile.title
            color: tile.foreground
            font.pixelSize: TextStyles.caption
            font.weight: Font.DemiBold
            maximumLineCount: 1
            wrapMode: Text.NoWrap
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(TextStyles.caption * 0.8)
            elide: Text.ElideRight
        }
    }

    background: SelectableBackground {
        selected: tile.selected
        radius: 11
        capsule: false
    }

    FocusRing {
        target: tile
        controlRadius: 11
    }

    // Space presses a button by itself; Return and Enter act as well, as in dialogs.
    Keys.onReturnPressed: (event) => { tile.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { tile.clicked(); event.accepted = true }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: selected
}
