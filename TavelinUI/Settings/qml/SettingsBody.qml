import QtQuick
import QtQuick.Layouts
import TavelinUI

// The sidebar on the left and the selected page on the right, at a fixed size. Only the
// selected page's view exists: choosing another discards it with its local state.
Item {
    id: body
    objectName: "settingsBody"

    property string initialPage
    /// The index of the selected page in the sidebar's order.
    property int page: 0
    readonly property string pageName: SettingsPages.pages[page].name
    readonly property var style: ThemedRoot.style

    implicitWidth: 780
    implicitHeight: 640

    onInitialPageChanged: select(Math.max(0, SettingsPages.indexOf(initialPage)))
    Component.onCompleted: select(Math.max(0, SettingsPages.indexOf(initialPage)))

    function select(index) {
        if (index >= 0 && index < SettingsPages.pages.length && index !== page)
            page = index
    }

    function withAlpha(c, a) {
        return Qt.rgba(c.r, c.g, c.b, a)
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        // The sidebar: one row per page; Up and Down move between them.
        FocusScope {
            id: sidebar
            objectName: "settingsSidebar"
            Layout.preferredWidth: 190
            Layout.fillHeight: true
            activeFocusOnTab: true

            Keys.onUpPressed: {
                body.select(body.page - 1)
                rows.itemAt(body.page).forceActiveFocus()
            }
            Keys.onDownPressed: {
                body.select(body.page + 1)
                rows.itemAt(body.page).forceActiveFocus()
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.topMargin: 40
                spacing: 4

                Repeater {
                    id: rows
                    model: SettingsPages.pages

                    delegate: Item {
                        id: row
                        required property var modelData
                        required property int index
                        readonly property bool selected: index === body.page

                        objectName: "sidebarRow_" + modelData.name
                        Layout.fillWidth: true
                        implicitHeight: label.implicitHeight + 12
                        focus: selected
                        activeFocusOnTab: false

                        Accessible.role: Accessible.PageTab
                        Accessible.name: modelData.title
                        Accessible.selected: selected
                        Accessible.onPressAction: body.select(index)
                        Keys.onSpacePressed: body.select(index)
                        Keys.onReturnPressed: body.select(index)
                        Keys.onEnterPressed: body.select(index)

                        Rectangle {
                            anchors.fill: parent
                            radius: 9
                            color: row.selected
                                   ? body.withAlpha(body.style.accent, body.style.isNeon ? 0.16 : 0.18)
                                   : "transparent"
                            border.width: row.selected && body.style.isNeon ? 1 : 0
                            border.color: body.withAlpha(body.style.accent, 0.7)
                        }

                        // The keyboard's place, drawn only while the sidebar has focus.
                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: -2
                            radius: 11
                            color: "transparent"
                            visible: row.activeFocus
                            border.width: 2
                            border.color: body.style.accent
                        }

                        RowLayout {
                            id: label
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 10
                            IconBadge { systemName: row.modelData.symbol; size: 24 }
                            PlainText {
                                text: row.modelData.title
                                font.pixelSize: TextStyles.callout
                                font.weight: row.selected ? Font.DemiBold : Font.Normal
                                Layout.fillWidth: true
                            }
                        }

                        MouseArea {
                            anchors.fill: parent
                            onClicked: body.select(row.index)
                        }
                    }
                }

                Item { Layout.fillHeight: true }
            }
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            color: body.withAlpha(body.style.label, 0.08)
        }

        // The selected page, from the top padding down; a tall page scrolls in its own view.
        Loader {
            id: pageView
            objectName: "settingsPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 26
            source: SettingsPages.pages[body.page].view
        }
    }
}
