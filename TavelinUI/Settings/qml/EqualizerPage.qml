import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The earbuds' equalizer: their presets, the custom profiles stored on them, and the
// editor of one profile in place of both lists while it is open. Everything shown is what
// the client publishes; every choice goes to the client, which shows it at once and puts
// the old one back when the earbuds refuse it.
SettingsForm {
    id: page
    objectName: "EqualizerPage"

    /// The profile open in the editor ({id, name, gains}); null shows the lists.
    property var editing: null
    /// The open profile is not stored yet: its id was free when "New profile" was pressed.
    property bool editingIsNew: false
    /// The profile whose deletion waits for the user's answer; null when none does.
    property var deleting: null
    /// Why the editor's last Save was not taken.
    property string refusal: ""

    readonly property bool connected: Client.status === "connected"
    readonly property var profiles: Client.customEqualizers || []
    readonly property string fullText: qsTr("The earbuds are full: delete a profile to add another.")
    /// Until the earbuds' profiles are read, no id is known to be free.
    readonly property bool profilesRead: Client.customEqualizersRead === true
    readonly property string notReadText: qsTr("The earbuds' profiles are still being read. Try again in a moment.")

    function isActive(id) {
        return Client.equalizer !== undefined && Client.equalizer === id
    }

    /// A profile of the user's may carry a preset's code as its id (the phone can store one
    /// there); the active id then names that profile, not the preset.
    function isActivePreset(code) {
        return isActive(code) && !page.profiles.some(p => p.id === code)
    }

    function plain(profile) {
        return { id: profile.id, name: profile.name, gains: Array.from(profile.gains) }
    }

    function openEditor(profile, isNew) {
        page.refusal = ""
        page.editingIsNew = isNew
        page.editing = profile
    }

    function newProfile() {
        const id = Client.nextCustomEqualizerID
        if (id === undefined)
            return
        openEditor({ id: id, name: qsTr("My sound effect %1").arg(id - 99),
               gains: EqualizerEditing.bandLabels.map(() => 0) }, true)
    }

    /// The editor's answer: a profile to store, or null for Cancel.
    function finish(saved) {
        if (saved) {
            if (page.editingIsNew) {
                // The id free when the editor opened may have been taken since (a shared
                // profile, perhaps still being stored, or a restore): a new profile takes
                // the id free now, and holds it until it is stored.
                if (!Client.saveNewCustomEqualizer(saved.name, saved.gains)) {
                    page.refusal = page.profilesRead ? page.fullText : page.notReadText
                    return
                }
            } else {
                Client.saveCustomEqualizer(saved.id, saved.name, saved.gains)
            }
        }
        page.editing = null
        page.editingIsNew = false
        page.refusal = ""
    }

    /// Closes the question; only a real change is written, as the dialog's own closing
    /// comes back here while it reads `deleting`.
    function stopDeleting() {
        if (page.deleting !== null)
            page.deleting = null
    }

    enabled: connected

    Loader {
        objectName: "editorLoader"
        active: page.editing !== null
        visible: active
        Layout.fillWidth: true
        sourceComponent: CustomEqualizerEditor {
            profile: page.editing
            refusal: page.refusal
            onFinish: (saved) => page.finish(saved)
        }
    }

    ColumnLayout {
        objectName: "presetsBlock"
        visible: page.editing === null
        spacing: 8
        Layout.fillWidth: true

        SectionLabel { title: qsTr("Presets") }
        GridLayout {
            objectName: "presetGrid"
            // Columns of at least 130 across the page's width.
            columns: Math.max(1, Math.floor((page.availableWidth - 48 + 8) / (130 + 8)))
            columnSpacing: 8
            rowSpacing: 8
            Layout.fillWidth: true
            Repeater {
                model: Client.visiblePresets || []
                delegate: SelectableRow {
                    required property var modelData
                    objectName: "preset-" + modelData
                    selected: page.isActivePreset(modelData)
                    title: Labels.equalizer(modelData)
                    Layout.preferredWidth: 130
                    onClicked: Client.selectEqualizer(modelData)
                }
            }
        }
    }

    ColumnLayout {
        objectName: "profilesBlock"
        visible: page.editing === null
        spacing: 8
        Layout.fillWidth: true

        SectionLabel { title: qsTr("Custom profiles") }
        PlainText {
            objectName: "noProfiles"
            visible: page.profiles.length === 0
            text: qsTr("No custom profiles yet.")
            font.pixelSize: TextStyles.callout
            color: ThemedRoot.style.secondaryLabel
        }
        Repeater {
            model: page.profiles
            delegate: RowLayout {
                id: line
                required property var modelData
                objectName: "profile-" + modelData.id
                spacing: 8
                Layout.fillWidth: true

                SelectableRow {
                    objectName: "select"
                    selected: page.isActive(line.modelData.id)
                    title: line.modelData.name
                    onClicked: Client.selectEqualizer(line.modelData.id)
                }
                IconButton {
                    objectName: "share"
                    systemName: "link"
                    help: qsTr("Copy profile link")
                    label: qsTr("Copy link of %1").arg(line.modelData.name)
                    onClicked: EqualizerEditing.copyShareLink(line.modelData.name,
                                                              line.modelData.gains)
                }
                IconButton {
                    objectName: "edit"
                    systemName: "pencil"
                    help: qsTr("Edit")
                    label: qsTr("Edit %1").arg(line.modelData.name)
                    onClicked: page.openEditor(page.plain(line.modelData), false)
                }
                IconButton {
                    objectName: "delete"
                    systemName: "trash"
                    help: qsTr("Delete")
                    label: qsTr("Delete %1").arg(line.modelData.name)
                    onClicked: page.deleting = page.plain(line.modelData)
                }
            }
        }
        FormNote {
            objectName: "profilesFull"
            visible: page.profilesRead && Client.nextCustomEqualizerID === undefined
            text: page.fullText
        }
        AccentButton {
            objectName: "newProfile"
            visible: !page.profilesRead || Client.nextCustomEqualizerID !== undefined
            enabled: Client.nextCustomEqualizerID !== undefined
            text: qsTr("New profile")
            symbol: "plus"
            onClicked: page.newProfile()
        }
    }

    ConfirmDialog {
        objectName: "deleteConfirm"
        buttonNames: "delete"
        title: qsTr("Delete this profile?")
        message: page.deleting !== null ? page.deleting.name : ""
        confirmText: qsTr("Delete")
        visible: page.deleting !== null
        onClosed: page.stopDeleting()
        onAccepted: {
            if (page.deleting !== null)
                Client.deleteCustomEqualizer(page.deleting.id)
            page.stopDeleting()
        }
        onRejected: page.stopDeleting()
    }
}
