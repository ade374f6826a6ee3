import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// The two timed plans as buttons; while one runs, what it will do and when, with "Cancel".
// The end time is fixed when the plan starts, so the row does not count down.
RowLayout {
    id: row
    readonly property var style: ThemedRoot.style
    readonly property var plan: Client.timedPlan

    /// The plan's end as the user's locale writes a short time, in hours and minutes (the
    /// short form of some locales carries seconds, which are dropped).
    function endTime(date) {
        const locale = Qt.locale()
        const format = locale.timeFormat(Locale.ShortFormat).replace(/[:.]s{1,2}/g, "")
        return date.toLocaleTimeString(locale, format)
    }

    spacing: 8

    QuietButton {
        objectName: "focusButton"
        visible: row.plan === undefined
        text: qsTr("Focus 25 min")
        onClicked: Client.startTimedPlan("focus")
        ToolTip.text: qsTr("Noise cancelling for 25 minutes, then awareness.")
        // A control taken out of its window while hovered must not open its hint there.
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
    }
    QuietButton {
        objectName: "sleepButton"
        visible: row.plan === undefined
        text: qsTr("Sleep in 30 min")
        onClicked: Client.startTimedPlan("sleep")
        ToolTip.text: qsTr("In 30 minutes, pause the sound and turn noise control off.")
        // A control taken out of its window while hovered must not open its hint there.
        ToolTip.visible: hovered && Window.window !== null
        ToolTip.delay: 600
    }

    PlainText {
        objectName: "planText"
        visible: row.plan !== undefined
        Layout.fillWidth: true
        text: {
            if (row.plan === undefined)
                return ""
            const time = row.endTime(row.plan.endsAt)
            return row.plan.plan === "sleep"
                   ? qsTr("Sleep at %1: pause and turn noise control off").arg(time)
                   : qsTr("Focus until %1, then awareness").arg(time)
        }
        font.pixelSize: TextStyles.caption
        color: row.style.secondaryLabel
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Item {
        visible: row.plan !== undefined
        Layout.minimumWidth: 4
        implicitWidth: 4
    }
    QuietButton {
        objectName: "cancelPlanButton"
        visible: row.plan !== undefined
        text: qsTr("Cancel")
        onClicked: Client.cancelTimedPlan()
    }
}
