pragma Singleton
import QtQuick

// The settings pages in sidebar order: the name a page is asked for by, its title, its
// sidebar symbol and the view that shows it.
QtObject {
    readonly property var pages: [
        { name: "gestures", title: qsTr("Gestures"), symbol: "hand.tap.fill", view: "GesturesTab.qml" },
        { name: "sound", title: qsTr("Sound"), symbol: "speaker.wave.2.fill", view: "SoundTab.qml" },
        { name: "equalizer", title: qsTr("Equalizer"), symbol: "slider.vertical.3", view: "EqualizerPage.qml" },
        { name: "devices", title: qsTr("Devices"), symbol: "laptopcomputer.and.iphone", view: "DevicesPage.qml" },
        { name: "appearance", title: qsTr("Appearance"), symbol: "paintpalette.fill", view: "AppearanceTab.qml" },
        { name: "app", title: qsTr("App"), symbol: "gearshape.fill", view: "AppTab.qml" },
        { name: "device", title: qsTr("Device"), symbol: "earbuds", view: "AboutTab.qml" }
    ]

    /// The index of the page with exactly that name, or -1: names are matched as they
    /// stand, so "Devices" names no page.
    function indexOf(name) {
        for (let i = 0; i < pages.length; ++i) {
            if (pages[i].name === name)
                return i
        }
        return -1
    }
}
