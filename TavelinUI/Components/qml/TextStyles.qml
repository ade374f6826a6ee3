pragma Singleton
import QtQuick

// Pixel sizes of the text styles the views name (caption, callout, ...), one place for all.
QtObject {
    readonly property int caption2: 10
    readonly property int caption: 11
    readonly property int footnote: 11
    readonly property int subheadline: 12
    readonly property int callout: 12
    readonly property int body: 13
    readonly property int headline: 13
    readonly property int title3: 15
    readonly property int title2: 17
    readonly property int title: 22
}
