import QtQuick
import TavelinUI

// The surface of every selectable tile, chip, pill button and round icon toggle: the
// accent look when selected, the tile colour otherwise, with the theme's glow under a
// selected surface. `capsule` makes a pill (corner radius 14, `radius` ignored); a corner
// radius never exceeds half the shorter side.
Item {
    id: surface
    required property bool selected
    required property real radius
    required property bool capsule

    readonly property var style: ThemedRoot.style
    readonly property real cornerRadius: Math.min(capsule ? 14 : radius,
                                                  Math.min(width, height) / 2)
    readonly property bool glows: selected && style.glow !== undefined
    // The shadow's blur and offset: centred and wider in neon, short and downwards elsewhere.
    readonly property real shadowBlur: style.isNeon ? 9 : 6
    readonly property real shadowOffset: style.isNeon ? 0 : 2

    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, c.a * a)
    }

    SoftShadow {
        id: shadow
        readonly property real spread: Math.ceil(surface.shadowBlur * 2) + surface.shadowOffset
        visible: surface.glows
        x: -spread
        y: -spread
        width: surface.width + 2 * spread
        height: surface.height + 2 * spread
        inset: spread
        cornerRadius: surface.cornerRadius
        color: surface.glows ? surface.style.glow : "transparent"
        blur: surface.shadowBlur
        offsetY: surface.shadowOffset
        fillOpacity: surface.style.isNeon ? 0.16 : 1
        borderWidth: surface.style.isNeon ? 1.5 : 0
    }

    Rectangle {
        id: fill
        anchors.fill: parent
        radius: surface.cornerRadius
        readonly property bool gradientLook: surface.selected && !surface.style.isNeon
                                             && !surface.style.isGlass
        color: {
            if (!surface.selected)
                return surface.style.tile
            if (surface.style.isNeon)
                return surface.withAlpha(surface.style.accent, 0.16)
            // The accent's gradient colour: deepened where captions on it need it.
            if (surface.style.isGlass)
                return surface.withAlpha(surface.style.accentTop, 0.85)
            // Covered by the gradient; a transparent colour would hide the rectangle.
            return surface.style.accentBottom
        }
        gradient: gradientLook ? accentGradient : null
        border.width: {
            if (surface.style.isNeon)
                return surface.selected ? 1.5 : 1
            return surface.selected && surface.style.isGlass ? 1 : 0
        }
        border.color: {
            if (surface.style.isNeon)
                return surface.selected ? surface.style.accent
                                        : surface.withAlpha(surface.style.accent, 0.22)
            return Qt.rgba(1, 1, 1, 0.35)
        }

        property Gradient accentGradient: Gradient {
            GradientStop { position: 0; color: surface.style.accentTop }
            GradientStop { position: 1; color: surface.style.accentBottom }
        }
    }
}
