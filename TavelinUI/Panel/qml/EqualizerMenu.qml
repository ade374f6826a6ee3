import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// A pill with the name of the active equalizer that opens a menu of every preset and, after
// a divider, the user's own profiles. The active one carries a check mark. Profile names
// come from the earbuds and are shown as they are.
AbstractButton {
    id: pill

    readonly property var style: ThemedRoot.style
    readonly property var active: Client.equalizer
    readonly property var custom: Client.customEqualizers !== undefined ? Client.customEqualizers
                                                                         : []
    readonly property var presets: WireCodes.equalizerPresets
    readonly property alias menu: menu

    /// The listed profile under the active id, if any: the phone can store one under a
    /// preset's code, and the active id then names that profile, not the preset.
    readonly property var activeProfile: custom.find(p => p.id === active)
    text: activeProfile !== undefined ? activeProfile.name : Labels.equalizerName(active, custom)
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: pressed ? 0.7 : 1

    contentItem: RowLayout {
        spacing: 5
        PlainText {
            objectName: "equalizerName"
            text: pill.text
            font.pixelSize: TextStyles.caption
            font.weight: Font.Medium
        }
        Symbol {
            Layout.alignment: Qt.AlignVCenter
            name: "chevron.up.chevron.down"
            size: 9
        }
    }

    background: SelectableBackground {
        selected: false
        radius: 11
        capsule: true
    }

    FocusRing {
        target: pill
        controlRadius: 14
    }
    Keys.onReturnPressed: (event) => { pill.clicked(); event.accepted = true }
    Keys.onEnterPressed: (event) => { pill.clicked(); event.accepted = true }

    onClicked: {
        // Under the pill, its right edge on the pill's, as the pill sits at the row's end.
        menu.popup(pill, pill.width - menu.implicitWidth, pill.height + 4)
    }

    // The menu's entries are made once and kept: the presets never change, and there is a
    // slot for as many profiles as the earbuds have listed at any time, each showing the
    // profile at its place or hiding. (An entry taken out of the menu and destroyed would
    // leave its drawing behind, and rebuilding on every change would flicker.)
    function addProfileSlots() {
        while (profileSlots.count < custom.length)
            profileSlots.append({})
    }
    onCustomChanged: addProfileSlots()
    Component.onCompleted: addProfileSlots()

    ListModel {
        id: profileSlots
    }

    component Entry: MenuItem {
        id: entry
        property int value: -1
        property string title
        /// Set on the presets' entries: a profile listed under the same id is the active one.
        property bool isPreset: false
        readonly property bool isCurrent: visible && pill.active === value
                                          && !(isPreset && pill.activeProfile !== undefined)

        height: visible ? implicitHeight : 0
        enabled: visible
        text: title
        // The check mark is drawn below and there are no submenus, so the style's images
        // for them are left out (their textures outlived the window with the software
        // renderer).
        indicator: null
        arrow: null
        contentItem: RowLayout {
            spacing: 6
            Item {
                implicitWidth: 12
                implicitHeight: 12
                Symbol {
                    objectName: "checkmark"
                    anchors.centerIn: parent
                    visible: entry.isCurrent
                    name: "checkmark"
                    size: 11
                    color: entry.highlighted ? entry.palette.highlightedText : entry.palette.text
                }
            }
            PlainText {
                Layout.fillWidth: true
                text: entry.title
                color: entry.highlighted ? entry.palette.highlightedText : entry.palette.text
                elide: Text.ElideRight
            }
        }
        onTriggered: Client.selectEqualizer(value)

        Accessible.checkable: true
        Accessible.checked: isCurrent
    }

    Menu {
        id: menu
        objectName: "equalizerMenuPopup"

        Instantiator {
            model: pill.presets
            delegate: Entry {
                required property var modelData
                objectName: "presetItem-" + modelData
                isPreset: true
                value: modelData
                title: Labels.equalizer(modelData)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object)
        }
        MenuSeparator {
            objectName: "menuDivider"
            visible: pill.custom.length > 0
            height: visible ? implicitHeight : 0
        }
        Instantiator {
            model: profileSlots
            delegate: Entry {
                required property int index
                readonly property var profile: index < pill.custom.length ? pill.custom[index]
                                                                          : undefined
                objectName: "profileItem-" + value
                visible: profile !== undefined
                value: profile !== undefined ? profile.id : -1
                // The name as stored on the earbuds.
                title: profile !== undefined ? profile.name : ""
            }
            onObjectAdded: (index, object) => menu.insertItem(pill.presets.length + 1 + index,
                                                              object)
        }
    }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Equalizer: %1").arg(text)
}
