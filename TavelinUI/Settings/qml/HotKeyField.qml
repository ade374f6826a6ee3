import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The global key that switches noise control. The text is stored when editing finishes
// (Return or leaving the field), so half-typed keys are never grabbed; a key the desktop
// refuses gives way to the last one that worked.
ColumnLayout {
    id: hotKey
    objectName: "hotKeyField"

    /// The last stored key that was not refused: what comes back after a refusal.
    property string lastWorking: ""
    /// Set when a refusal put the previous key back; cleared by the next edit.
    property bool refusedShown: false
    readonly property bool parses: field.text.length === 0 || AppOptions.isHotKey(field.text)

    // Stored in the words every version of the program reads: "super+n" is kept as
    // "cmd+n", while the field goes on showing what was typed.
    function apply() {
        const text = AppOptions.storedHotKey(field.text)
        if (text === stored.value)
            return
        refusedShown = false
        stored.value = text
    }

    spacing: 4
    Layout.fillWidth: true

    StoredSetting {
        id: stored
        key: "ancHotKey"
        fallback: ""
        onValueChanged: {
            if (AppOptions.storedHotKey(field.text) !== value)
                field.text = value
            // The controller grabs the new key as the store announces it; whether it was
            // refused is known once that announcement has reached everyone.
            Qt.callLater(hotKey.remember)
        }
    }
    StoredSetting {
        id: refused
        key: "ancHotKeyRefused"
        fallback: false
        onValueChanged: hotKey.follow()
    }

    function remember() {
        if (refused.value !== true)
            lastWorking = stored.value
    }

    function follow() {
        if (refused.value === true && stored.value !== lastWorking) {
            refusedShown = true
            stored.value = lastWorking
        }
    }
    Component.onCompleted: {
        field.text = stored.value
        if (refused.value !== true)
            lastWorking = stored.value
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        PlainText {
            text: qsTr("Shortcut: switch noise control")
            font.pixelSize: TextStyles.body
        }
        StyledField {
            id: field
            objectName: "hotKeyText"
            placeholderText: qsTr("e.g. ctrl+alt+n")
            Accessible.name: qsTr("Shortcut: switch noise control")
            Layout.fillWidth: true
            onEditingFinished: hotKey.apply()
            onTextEdited: hotKey.refusedShown = false
        }
    }
    PlainText {
        objectName: "hotKeyHint"
        font.pixelSize: TextStyles.caption
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        readonly property bool warning: !hotKey.parses || hotKey.refusedShown
                                        || (refused.value === true && field.text === stored.value
                                            && field.text.length > 0)
        color: warning ? StatusColors.red : ThemedRoot.style.secondaryLabel
        text: !hotKey.parses
              ? qsTr("Use ctrl, alt or cmd (the Super key) plus one letter or digit, such as ctrl+alt+n.")
              : warning
                ? qsTr("Another app already uses this combination. Try a different one.")
                : !AppOptions.globalHotKeySupported
                  ? qsTr("A global shortcut works in an X11 session only. Here, bind the D-Bus methods NoiseControlOff, NoiseCancellation and Transparency of org.tavelin.Tavelin (object /org/tavelin/Tavelin) in the desktop's own keyboard shortcut settings.")
                  : qsTr("Works in any app. Leave empty to turn it off.")
    }
}
