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
    /// What the menu lists, in order: {value, title, custom} per entry, and {separator}
    /// between the presets and the profiles when there are profiles.
    readonly property var entries: {
        const list = WireCodes.equalizerPresets.map(code => ({
            value: code, title: Labels.equalizer(code), custom: false }))
        if (custom.length > 0) {
            list.push({ separator: true })
            for (const profile of custom)
                list.push({ value: profile.id, title: profile.name, custom: true })
        }
        return list
    }
    readonly property alias menu: menu

    text: Labels.equalizerName(active, custom)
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
        rebuild()
        // Under the pill, its right edge on the pill's, as the pill sits at the row's end.
        menu.popup(pill, pill.width - menu.implicitWidth, pill.height + 4)
    }
    // A list that changes while the menu is open is shown as it is now.
    onEntriesChanged: {
        if (menu.visible)
            rebuild()
    }

    /// Fills the menu from `entries`. The menu is made afresh for each opening; the check
    /// marks follow the client while it is open.
    function rebuild() {
        while (menu.count > 0) {
            const old = menu.takeItem(0)
            if (old)
                old.destroy()
        }
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i]
            const item = entry.separator
                ? separatorComponent.createObject(pill, { objectName: "menuDivider" })
                : entryComponent.createObject(pill, {
                      objectName: (entry.custom ? "profileItem-" : "presetItem-") + entry.value,
                      value: entry.value, title: entry.title })
            menu.addItem(item)
        }
    }

    Menu {
        id: menu
        objectName: "equalizerMenuPopup"
    }

    Component {
        id: entryComponent
        MenuItem {
            id: entry
            property int value
            property string title
            readonly property bool isCurrent: pill.active === value

            text: title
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
                        color: entry.highlighted ? entry.palette.highlightedText
                                                 : entry.palette.text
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
    }

    Component {
        id: separatorComponent
        MenuSeparator {}
    }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: qsTr("Equalizer: %1").arg(text)
}
