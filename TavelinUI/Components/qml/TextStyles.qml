pragma Singleton
import QtQuick
import TavelinUI

// Pixel sizes of the text styles the views name (caption, callout, ...), one place for all.
// They follow the desktop's font: the body style is the application font's size, and the
// others keep their proportion to it, so the views grow with the desktop's font size and
// DPI (QT_FONT_DPI included). `scale` is that size against the 13 pixels the styles were
// drawn for; views scale their fixed measures (the panel's width) by it too.
QtObject {
    /// The application font in pixels.
    readonly property real basePixels: DesktopFont.pixelSize
    readonly property real scale: Math.max(0.75, basePixels / 13)

    function px(size) {
        return Math.round(size * scale)
    }

    readonly property int caption2: px(10)
    readonly property int caption: px(11)
    readonly property int footnote: px(11)
    readonly property int subheadline: px(12)
    readonly property int callout: px(12)
    readonly property int body: px(13)
    readonly property int headline: px(13)
    readonly property int title3: px(15)
    readonly property int title2: px(17)
    readonly property int title: px(22)
    /// The battery tiles' levels.
    readonly property int level: px(20)
}
