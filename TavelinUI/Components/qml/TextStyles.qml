pragma Singleton
import QtQuick

// Pixel sizes of the text styles the views name (caption, callout, ...), one place for all.
// They follow the desktop's font: the body style is the application font's size, and the
// others keep their proportion to it, so the views grow with the desktop's font size and
// DPI (QT_FONT_DPI included). `scale` is that size against the 13 pixels the styles were
// drawn for; views scale their fixed measures (the panel's width) by it too.
QtObject {
    /// The application font in pixels: its pixel size, or its point size at the screen's
    /// logical DPI.
    readonly property real basePixels: {
        const font = Qt.application.font
        if (font.pixelSize > 0)
            return font.pixelSize
        const screens = Qt.application.screens
        const dpi = screens.length > 0 ? screens[0].logicalPixelDensity * 25.4 : 96
        return font.pointSize > 0 ? font.pointSize * dpi / 72 : 13
    }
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
