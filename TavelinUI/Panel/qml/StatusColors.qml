pragma Singleton
import QtQuick

// Fixed colours for marks that mean the same in every theme: a state that is off or
// unknown (gray), one that needs attention (orange), one that is urgent (red), and one that
// is fine (good).
QtObject {
    readonly property color gray: Qt.rgba(0.56, 0.56, 0.58, 1)
    readonly property color orange: Qt.rgba(1.0, 0.58, 0.0, 1)
    readonly property color red: Qt.rgba(1.0, 0.23, 0.19, 1)
    readonly property color good: Qt.rgba(0.20, 0.78, 0.40, 1)
}
