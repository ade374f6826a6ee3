import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The colour theme of the panel and this window and, in the neon theme, the neon colour.
// What is selected is always read back from the two stored settings.
SettingsForm {
    id: page
    objectName: "AppearanceTab"

    readonly property var neonPresets: ["#00F0FF", "#FF2BD6", "#39FF14", "#FF9F0A", "#8F5BFF", "#FF3B5C"]

    StoredSetting { id: themeSetting; key: "appTheme"; fallback: "gold" }
    StoredSetting { id: neonSetting; key: "neonColorHex"; fallback: "#00F0FF" }

    FormSection {
        header: qsTr("Theme")
        RowLayout {
            spacing: 14
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            Repeater {
                model: [
                    { theme: "gold", title: qsTr("Gold") },
                    { theme: "black", title: qsTr("Black") },
                    { theme: "white", title: qsTr("White") },
                    { theme: "neon", title: qsTr("Neon") },
                    { theme: "glass", title: qsTr("Liquid Glass") },
                    { theme: "classic", title: qsTr("Classic") }
                ]
                delegate: ThemeSwatch {
                    required property var modelData
                    objectName: "swatch-" + modelData.theme
                    theme: modelData.theme
                    title: modelData.title
                    neonHex: neonSetting.value
                    selected: themeSetting.value === modelData.theme
                    onClicked: themeSetting.value = modelData.theme
                }
            }
        }
    }

    FormSection {
        objectName: "neonSection"
        visible: themeSetting.value === "neon"
        header: qsTr("Neon color")
        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            Repeater {
                model: page.neonPresets
                delegate: AbstractButton {
                    id: preset
                    required property string modelData
                    readonly property bool current: String(neonSetting.value).toUpperCase() === modelData
                    objectName: "neonPreset-" + modelData
                    implicitWidth: 24
                    implicitHeight: 24
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData
                    Accessible.checkable: true
                    Accessible.checked: current
                    Keys.onSpacePressed: clicked()
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: neonSetting.value = modelData
                    FocusRing {
                        target: preset
                        controlRadius: 12
                    }
                    contentItem: Item {
                        SoftShadow {
                            x: -10
                            y: -10
                            width: 44
                            height: 44
                            inset: 10
                            cornerRadius: 12
                            blur: 5
                            color: Qt.rgba(Theme.color(preset.modelData).r,
                                           Theme.color(preset.modelData).g,
                                           Theme.color(preset.modelData).b, 0.8)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: Theme.color(preset.modelData)
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: "transparent"
                            border.width: 2
                            border.color: Qt.rgba(1, 1, 1, preset.current ? 0.95 : 0)
                        }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            // The colour in use, also one picked in the dialog that no preset shows.
            Rectangle {
                objectName: "neonCurrentSwatch"
                implicitWidth: 18
                implicitHeight: 18
                radius: 9
                color: Theme.color(neonSetting.value)
                border.width: 1
                border.color: ThemedRoot.style.outline
                Accessible.ignored: true
            }
            PlainText {
                objectName: "neonCurrentHex"
                text: Theme.hexString(Theme.color(neonSetting.value))
                font.family: "monospace"
                font.pixelSize: TextStyles.callout
                Accessible.name: qsTr("Current neon color %1").arg(text)
            }
            QuietButton {
                objectName: "customNeon"
                text: qsTr("Custom")
                onClicked: colorDialog.open()
            }
        }
        FormNote {
            text: qsTr("Pure black background: on OLED displays the unlit pixels stay off.")
        }
    }

    NeonColorDialog {
        id: colorDialog
        objectName: "neonColorDialog"
        title: qsTr("Neon color")
        initial: Theme.color(neonSetting.value)
        onChosen: (picked) => neonSetting.value = Theme.hexString(picked)
    }
}
