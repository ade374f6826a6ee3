import QtQuick
import TavelinUI

// A symbol on a square with rounded corners in the accent look.
Item {
    id: badge
    required property string systemName
    required property real size

    readonly property var style: ThemedRoot.style

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: badge.size * 0.28
        color: badge.style.isNeon
               ? Qt.rgba(badge.style.accent.r, badge.style.accent.g, badge.style.accent.b, 0.14)
               : badge.style.accentBottom // covered by the gradient
        gradient: badge.style.isNeon ? null : accentGradient
        property Gradient accentGradient: Gradient {
            GradientStop { position: 0; color: badge.style.accentTop }
            GradientStop { position: 1; color: badge.style.accentBottom }
        }
    }

    // The neon outline, centred on the edge.
    Rectangle {
        visible: badge.style.isNeon
        anchors.fill: parent
        anchors.margins: -0.5
        radius: badge.size * 0.28 + 0.5
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(badge.style.accent.r, badge.style.accent.g, badge.style.accent.b, 0.7)
    }

    Symbol {
        anchors.centerIn: parent
        name: badge.systemName
        size: badge.size * 0.5
        color: badge.style.accentText
    }
}
