import QtQuick
import QtQuick.Layouts
import TavelinUI

// The level of one part as a number and a thin bar, coloured by how much is left, with a
// bolt while it charges. While charging, the bolt and the bar breathe slowly between a dim
// and a bright look, unless motion is to be reduced: then they show steadily at full
// strength.
Item {
    id: tile
    required property string icon
    required property string title
    /// In percent; undefined when not reported.
    required property var level
    required property bool charging
    property bool reduceMotion: MotionPreference.reduceMotion

    /// The breathing's target: true once it runs. `phase` is where the look is between dim
    /// (0) and bright (1).
    property bool pulse: false
    property real phase: 0

    readonly property var style: ThemedRoot.style
    readonly property bool known: level !== undefined && level !== null
    /// Gray without a level; the theme's good colour while charging, however low; else red
    /// at 15% or less, orange at 30% or less, the good colour above.
    readonly property color levelColor: {
        if (!known)
            return StatusColors.gray
        if (charging || level > 30)
            return style.batteryGood
        return level <= 15 ? StatusColors.red : StatusColors.orange
    }
    /// The bar's glow: breathing between 2 and 10 while charging (a steady 4 with reduced
    /// motion); otherwise 4 in the neon theme, which always glows, and none elsewhere.
    readonly property real glowRadius: {
        if (charging)
            return reduceMotion ? 4 : (pulse ? 10 : 2)
        return style.isNeon ? 4 : 0
    }
    readonly property bool breathing: charging && !reduceMotion
    // What is drawn now: the values above, with the bright phase's part eased in by `phase`.
    readonly property real shownGlow: breathing ? 2 + 8 * phase : glowRadius
    readonly property real boltOpacity: reduceMotion ? 1 : 0.45 + 0.55 * phase
    readonly property real boltGlow: reduceMotion ? 6 : 6 * phase
    readonly property real barOpacity: breathing ? 0.6 + 0.4 * phase : 1
    readonly property real fraction: known ? Math.max(0, Math.min(1, level / 100)) : 0

    function updatePulse() {
        pulseAnimation.stop()
        pulseStart.stop()
        pulse = false
        phase = 0
        if (!charging || reduceMotion)
            return
        // After the current update, so the breathing starts from the dim look.
        pulseStart.start()
    }

    onChargingChanged: updatePulse()
    Component.onCompleted: updatePulse()

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    implicitWidth: column.implicitWidth + 20
    implicitHeight: column.implicitHeight + 20

    Timer {
        id: pulseStart
        interval: 0
        onTriggered: {
            tile.pulse = true
            pulseAnimation.start()
        }
    }

    SequentialAnimation {
        id: pulseAnimation
        loops: Animation.Infinite
        NumberAnimation {
            target: tile
            property: "phase"
            from: 0
            to: 1
            duration: 1100
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: tile
            property: "phase"
            from: 1
            to: 0
            duration: 1100
            easing.type: Easing.InOutQuad
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: tile.style.card
        border.width: 1
        border.color: tile.style.cardStroke
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 10
        spacing: 7

        RowLayout {
            spacing: 5
            Layout.fillWidth: true
            Symbol {
                name: tile.icon
                size: TextStyles.caption
                color: tile.style.secondaryLabel
            }
            PlainText {
                text: tile.title
                font.pixelSize: TextStyles.caption
                color: tile.style.secondaryLabel
                elide: Text.ElideRight
                Layout.fillWidth: true
                Layout.minimumWidth: 0
            }
            Item {
                id: bolt
                objectName: "bolt"
                visible: tile.charging
                implicitWidth: TextStyles.caption2
                implicitHeight: TextStyles.caption2

                SoftShadow {
                    readonly property real spread: 12
                    visible: tile.boltGlow > 0
                    x: -spread
                    y: -spread
                    width: bolt.width + 2 * spread
                    height: bolt.height + 2 * spread
                    inset: spread
                    cornerRadius: bolt.width / 2
                    color: Qt.rgba(tile.levelColor.r, tile.levelColor.g, tile.levelColor.b, 0.9)
                    blur: tile.boltGlow
                    fillOpacity: 0.5
                }
                Symbol {
                    anchors.fill: parent
                    name: "bolt.fill"
                    size: TextStyles.caption2
                    color: tile.levelColor
                    opacity: tile.boltOpacity
                }
            }
        }

        PlainText {
            objectName: "levelText"
            text: tile.known ? qsTr("%1%").arg(tile.level) : qsTr("–")
            font.pixelSize: TextStyles.level
            font.weight: Font.DemiBold
        }

        Item {
            id: bar
            objectName: "bar"
            Layout.fillWidth: true
            implicitHeight: 4

            Rectangle {
                anchors.fill: parent
                radius: 2
                color: Qt.rgba(tile.style.label.r, tile.style.label.g, tile.style.label.b, 0.12)
            }
            SoftShadow {
                readonly property real spread: 22
                visible: tile.shownGlow > 0 && fill.width > 0
                x: -spread
                y: -spread
                width: fill.width + 2 * spread
                height: bar.height + 2 * spread
                inset: spread
                cornerRadius: 2
                color: Qt.rgba(tile.levelColor.r, tile.levelColor.g, tile.levelColor.b, 0.85)
                blur: tile.shownGlow
                opacity: tile.barOpacity
            }
            Rectangle {
                id: fill
                objectName: "barFill"
                width: bar.width * tile.fraction
                height: parent.height
                radius: 2
                color: tile.levelColor
                opacity: tile.barOpacity
            }
        }
    }

    Accessible.role: Accessible.StaticText
    Accessible.name: tile.title + ", " + (tile.known ? qsTr("%1%").arg(tile.level) : qsTr("–"))
                     + (tile.charging ? ", " + qsTr("Charging") : "")
}
