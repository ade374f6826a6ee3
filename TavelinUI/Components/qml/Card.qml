import QtQuick
import QtQuick.Layouts
import TavelinUI

// A framed surface for a group of controls. Its one content item is inset by `padding`
// and given the card's full width; the card takes the width its layout offers.
Item {
    id: card
    required property real padding
    default property Item content

    readonly property var style: ThemedRoot.style

    Layout.fillWidth: true
    implicitWidth: (content ? content.implicitWidth : 0) + 2 * padding
    implicitHeight: (content ? content.implicitHeight : 0) + 2 * padding

    onContentChanged: place()
    Component.onCompleted: place()

    function place() {
        if (!content)
            return
        content.parent = body
        content.x = 0
        content.y = 0
        content.width = Qt.binding(() => body.width)
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: card.style.card
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: card.padding
    }

    // The outline is centred on the card's edge: half of it lies outside.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.5
        radius: 12.5
        color: "transparent"
        border.width: 1
        border.color: card.style.cardStroke
    }
}
