import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The ear-tip fit test: a start button, the test's progress, and per earbud whether the tip
// seals well.
FormSection {
    id: section
    objectName: "fitTestSection"
    header: qsTr("Ear tip fit test")

    readonly property bool connected: Client.status === "connected"
    readonly property var test: Client.fitTest
    readonly property string kind: test ? test.kind : "idle"
    readonly property var messages: ({
        noisy: qsTr("Too much noise around. Try again somewhere quiet."),
        needsBothInEar: qsTr("Put both earbuds in your ears first."),
        needsSoundOutput: qsTr("Choose the earbuds as this computer's sound output first."),
        failed: qsTr("The earbuds did not report a result. Try again.")
    })

    function quality(value) {
        return value === "good" ? qsTr("Good fit") : qsTr("Adjust position or try another tip")
    }

    RowLayout {
        objectName: "fitRunning"
        visible: section.kind === "running"
        spacing: 8
        Spinner {
            running: parent.visible
        }
        PlainText {
            text: qsTr("Testing… Stay quiet and do not take the earbuds out.")
            font.pixelSize: TextStyles.callout
        }
    }
    FormValueRow {
        objectName: "fitLeft"
        visible: section.kind === "finished"
        title: qsTr("Left")
        value: visible ? section.quality(section.test.left) : ""
        valueColor: visible && section.test.left === "good" ? StatusColors.good : StatusColors.orange
    }
    FormValueRow {
        objectName: "fitRight"
        visible: section.kind === "finished"
        title: qsTr("Right")
        value: visible ? section.quality(section.test.right) : ""
        valueColor: visible && section.test.right === "good" ? StatusColors.good : StatusColors.orange
    }
    PlainText {
        objectName: "fitMessage"
        visible: section.messages[section.kind] !== undefined
        text: visible ? section.messages[section.kind] : ""
        font.pixelSize: TextStyles.callout
        color: StatusColors.orange
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    QuietButton {
        objectName: "fitStart"
        visible: section.kind !== "running"
        enabled: section.connected
        text: ["finished", "noisy", "failed"].indexOf(section.kind) >= 0
              ? qsTr("Test again") : qsTr("Start the test")
        onClicked: Client.startFitTest()
    }
    FormNote {
        text: qsTr("Plays a steady, low sound through the earbuds for about ten seconds and checks, for each one, whether the tip seals well. The sound follows this computer’s volume. Put both earbuds in your ears and stay quiet.")
    }
}
