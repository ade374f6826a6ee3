import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The earbuds' sound settings (read from and changed through the client) and this
// computer's own choices for calls and for pausing its music, kept as stored settings
// where the automation reads them. Disabled as a whole unless the earbuds are connected.
SettingsForm {
    id: page
    objectName: "SoundTab"

    readonly property bool connected: Client.status === "connected"
    readonly property var toggles: Client.toggles || ({})
    readonly property bool canPausePlayers: Client.canControlComputerPlayback === true

    enabled: connected

    StoredSetting { id: useComputerMic; key: "useMacMicInCalls"; fallback: false }
    StoredSetting { id: callANC; key: "callNoiseCancelling"; fallback: false }
    StoredSetting { id: resumeOnReinsert; key: "resumeMusicOnReinsert"; fallback: true }

    FormSection {
        objectName: "connectionSection"
        visible: Client.soundPreference !== undefined
        header: qsTr("Connection")
        Repeater {
            model: [
                { value: 0, title: qsTr("Prefer connection stability") },
                { value: 1, title: qsTr("Prefer sound quality") }
            ]
            delegate: BoundRadio {
                required property var modelData
                objectName: "soundPreference-" + modelData.value
                text: modelData.title
                isOn: Client.soundPreference === modelData.value
                onChosen: Client.setSoundPreference(modelData.value)
            }
        }
        FormNote {
            text: qsTr("This computer plays over SBC or AAC. L2HC and LDAC only apply when the earbuds are connected to a phone.")
        }
    }

    FormSection {
        objectName: "featureSection"
        visible: Client.lowLatency !== undefined || Client.autoPause !== undefined
                 || page.toggles.adaptiveVolume !== undefined
                 || page.toggles.conversationAwareness !== undefined
                 || page.toggles.singleEarbudANC !== undefined
                 || page.toggles.headControl !== undefined
        FormSwitchRow {
            objectName: "lowLatency"
            visible: Client.lowLatency !== undefined
            title: qsTr("Low latency (games)")
            isOn: Client.lowLatency === true
            onSwitched: (on) => Client.setLowLatency(on)
        }
        FormSwitchRow {
            objectName: "autoPause"
            visible: Client.autoPause !== undefined
            title: qsTr("Pause when removed")
            isOn: Client.autoPause === true
            onSwitched: (on) => Client.setAutoPause(on)
        }
        FormSwitchRow {
            objectName: "adaptiveVolume"
            visible: page.toggles.adaptiveVolume !== undefined
            title: qsTr("Adaptive volume")
            isOn: page.toggles.adaptiveVolume === true
            onSwitched: (on) => Client.setAdaptiveVolume(on)
        }
        FormSwitchRow {
            objectName: "conversationAwareness"
            visible: page.toggles.conversationAwareness !== undefined
            title: qsTr("Conversation awareness")
            isOn: page.toggles.conversationAwareness === true
            onSwitched: (on) => Client.setConversationAwareness(on)
        }
        FormSwitchRow {
            objectName: "singleEarbudANC"
            visible: page.toggles.singleEarbudANC !== undefined
            title: qsTr("Noise cancelling with one earbud")
            isOn: page.toggles.singleEarbudANC === true
            onSwitched: (on) => Client.setSingleEarbudANC(on)
        }
        FormSwitchRow {
            objectName: "headControl"
            visible: page.toggles.headControl !== undefined
            title: qsTr("Head control (nod to answer a call)")
            isOn: page.toggles.headControl === true
            onSwitched: (on) => Client.setHeadControl(on)
        }
    }

    FormSection {
        objectName: "callsSection"
        header: qsTr("Calls")
        FormSwitchRow {
            objectName: "useComputerMic"
            title: qsTr("Use this computer's microphone in calls")
            isOn: useComputerMic.value === true
            onSwitched: (on) => useComputerMic.value = on
        }
        FormNote {
            text: qsTr("When the earbuds become this computer's microphone, Bluetooth drops them to call quality. With this on, this computer's own microphone is used instead, so the sound stays clear.")
        }
        FormSwitchRow {
            objectName: "callANC"
            title: qsTr("In a call, use noise cancelling and go back afterwards")
            isOn: callANC.value === true
            onSwitched: (on) => callANC.value = on
        }
        FormNote {
            text: qsTr("When an app starts using a microphone, noise cancelling turns on. When the call ends, the earlier mode comes back, unless you changed it meanwhile.")
        }
    }

    FormSection {
        objectName: "pauseSection"
        visible: Client.autoPause === true
        header: qsTr("Pause when removed")
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Symbol {
                objectName: "pauseStatusSymbol"
                name: page.canPausePlayers ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                size: 14
                color: page.canPausePlayers ? StatusColors.good : StatusColors.orange
            }
            PlainText {
                objectName: "pauseStatus"
                font.pixelSize: TextStyles.callout
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                text: !page.canPausePlayers
                      ? qsTr("Only players that support MPRIS can be paused here: other apps need an X11 session for the Play/Pause key.")
                      : resumeOnReinsert.value === true
                        ? qsTr("This computer's music pauses and resumes with the earbuds.")
                        : qsTr("This computer's music pauses when you take an earbud out.")
            }
        }
        FormPickerRow {
            objectName: "resumePicker"
            title: qsTr("When the earbuds go back in")
            options: [
                { value: true, title: qsTr("Resume the music") },
                { value: false, title: qsTr("Keep it paused") }
            ]
            selection: resumeOnReinsert.value === true
            onSelect: (value) => resumeOnReinsert.value = value
        }
        FormNote {
            text: resumeOnReinsert.value === true
                  ? qsTr("The music comes back when you put an earbud back in. Only what the app paused.")
                  : qsTr("The music stays paused until you press play.")
        }
        FormNote {
            text: qsTr("The earbuds do not send a pause to this computer: the app does the pausing. Players that support MPRIS, such as Spotify, are paused directly; in other apps, the Play/Pause key.")
        }
        IgnoredAppsEditor {}
    }

    FormSection {
        objectName: "caseSection"
        visible: Client.caseTone !== undefined
        header: qsTr("Charging case")
        FormSwitchRow {
            objectName: "caseTone"
            title: qsTr("Charging case tone")
            isOn: Client.caseTone === true
            enabled: Client.caseToneChangeable === true
            onSwitched: (on) => Client.setCaseTone(on)
        }
        FormSwitchRow {
            objectName: "caseOpeningTone"
            visible: Client.caseTone === true && Client.caseOpeningTone !== undefined
            title: qsTr("Case opening tone")
            isOn: Client.caseOpeningTone === true
            enabled: Client.caseToneChangeable === true
            onSwitched: (on) => Client.setCaseOpeningTone(on)
        }
        FormNote {
            objectName: "caseHint"
            visible: Client.caseToneChangeable !== true
            text: qsTr("The case tones can only be changed with both earbuds in the case and the lid open.")
        }
    }

    FormNote {
        objectName: "connectHint"
        visible: !page.connected
        font.pixelSize: TextStyles.body
        text: qsTr("Connect the earbuds to see their sound options.")
    }
}
