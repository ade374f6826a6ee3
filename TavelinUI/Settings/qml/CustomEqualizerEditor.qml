import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// Edits one custom profile, its name and its ten gains, on a working copy. Every gain
// change is heard at once through the client's live preview (which spaces the packets
// itself, so every change may go to it). Save hands the copy to the owner through
// `finish`; Cancel hands nothing. However the editor goes away, the client puts back the
// equalizer that played before the preview, unless a save already ended it.
ColumnLayout {
    id: editor
    objectName: "customEqualizerEditor"

    /// The profile to edit: {id, name, gains}. Read once, when the editor is made.
    required property var profile
    /// Why the owner did not take the last Save; empty when it did or none was pressed.
    property string refusal: ""
    /// The user saved (`saved` is the working copy) or cancelled (`saved` is null).
    signal finish(var saved)

    // The working copy; the id never changes.
    readonly property int profileId: profile.id
    property string name: ""
    property var gains: []
    /// A name with anything but blanks in it can be saved; the field keeps no other fault.
    readonly property bool canSave: EqualizerEditing.nameCanBeSaved(name)

    function working() {
        return { id: editor.profileId, name: editor.name, gains: editor.gains.slice() }
    }

    function preview() {
        Client.previewCustomEqualizer(editor.profileId, editor.name, editor.gains)
    }

    function setGain(band, value) {
        const changed = editor.gains.slice()
        changed[band] = value
        editor.gains = changed
        preview()
    }

    function reset() {
        editor.gains = editor.gains.map(() => 0)
        preview()
    }

    function cancel() {
        Client.restoreEqualizerAfterPreview()
        editor.finish(null)
    }

    function save() {
        if (editor.canSave)
            editor.finish(working())
    }

    spacing: 16
    Layout.fillWidth: true

    Component.onCompleted: {
        // A name from the phone may hold an invisible character that no settings file or
        // share link takes; the working copy is the name as it looks, so Save mends it.
        editor.name = EqualizerEditing.typedName(editor.profile.name)
        editor.gains = Array.from(editor.profile.gains)
        nameField.text = editor.name
        nameField.ready = true
    }
    // Also when the page goes away with the editor open: nothing is saved then.
    Component.onDestruction: Client.restoreEqualizerAfterPreview()

    ColumnLayout {
        spacing: 6
        Layout.fillWidth: true
        SectionLabel { title: qsTr("Name") }
        StyledField {
            id: nameField
            objectName: "profileName"
            /// Set once the profile's own name is in, so only the user's edits are cleaned.
            property bool ready: false
            placeholderText: qsTr("Name")
            Accessible.name: qsTr("Name")
            Layout.fillWidth: true
            onTextChanged: {
                if (!ready)
                    return
                const clean = EqualizerEditing.typedName(text)
                if (clean !== text) {
                    const cursor = cursorPosition
                    text = clean // comes back here once, already clean
                    cursorPosition = Math.min(cursor, clean.length)
                }
                editor.name = clean
            }
            onAccepted: editor.save()
        }
    }

    Card {
        padding: 14
        ColumnLayout {
            spacing: 10

            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: qsTr("+6 dB")
                    font.pixelSize: TextStyles.caption2
                    color: ThemedRoot.style.secondaryLabel
                }
                Item { Layout.fillWidth: true }
                PressButton {
                    id: resetButton
                    objectName: "resetGains"
                    text: qsTr("Reset")
                    ringRadius: 4
                    contentItem: Row {
                        spacing: 4
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "arrow.counterclockwise"
                            size: TextStyles.caption
                        }
                        PlainText {
                            text: resetButton.text
                            font.pixelSize: TextStyles.caption
                        }
                    }
                    onClicked: editor.reset()
                }
            }

            RowLayout {
                objectName: "bands"
                spacing: 0
                Layout.fillWidth: true
                Repeater {
                    model: editor.gains.length
                    // Equal columns sharing the width, each with its slider and label
                    // centred.
                    delegate: Item {
                        id: band
                        required property int index
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.alignment: Qt.AlignTop
                        implicitHeight: column.implicitHeight
                        Column {
                            id: column
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 6
                            VerticalGainSlider {
                                objectName: "band" + band.index
                                anchors.horizontalCenter: parent.horizontalCenter
                                height: 190
                                value: editor.gains[band.index]
                                bandName: EqualizerEditing.spokenBandName(band.index)
                                step: 10
                                onEdited: (gain) => editor.setGain(band.index, gain)
                            }
                            PlainText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: EqualizerEditing.bandLabels[band.index]
                                font.pixelSize: TextStyles.caption2
                                color: ThemedRoot.style.secondaryLabel
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                PlainText {
                    text: qsTr("\u22126 dB")
                    font.pixelSize: TextStyles.caption2
                    color: ThemedRoot.style.secondaryLabel
                }
                Item { Layout.fillWidth: true }
            }
        }
    }

    FormNote {
        text: qsTr("Drag the sliders while music is playing to hear the change.")
    }

    RowLayout {
        Layout.fillWidth: true
        QuietButton {
            objectName: "cancelProfile"
            text: qsTr("Cancel")
            onClicked: editor.cancel()
        }
        Item { Layout.fillWidth: true }
        AccentButton {
            objectName: "saveProfile"
            text: qsTr("Save")
            enabled: editor.canSave
            onClicked: editor.save()
        }
    }

    FormNote {
        objectName: "saveRefused"
        visible: editor.refusal.length > 0
        text: editor.refusal
        color: StatusColors.orange
    }
}
