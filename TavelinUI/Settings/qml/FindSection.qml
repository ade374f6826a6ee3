import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TavelinUI

// Find my earbuds: a loud sound on one earbud, played only after the user confirms, and
// when the earbuds were last seen.
FormSection {
    id: section
    objectName: "findSection"
    header: qsTr("Find my earbuds")

    /// The earbud whose sound waits for the user's confirmation: "left", "right" or "".
    property string asking: ""

    readonly property bool connected: Client.status === "connected"
    readonly property var wear: Client.wear
    readonly property bool inEar: wear !== undefined && (wear.leftInEar || wear.rightInEar)
    readonly property var lastSeen: {
        if (connected && Client.lastConnectedAt !== undefined)
            return { title: qsTr("Connected since"), date: Client.lastConnectedAt }
        if (Client.lastDisconnectedAt !== undefined)
            return { title: qsTr("Last disconnected"), date: Client.lastDisconnectedAt }
        if (Client.lastConnectedAt !== undefined)
            return { title: qsTr("Last connected"), date: Client.lastConnectedAt }
        return undefined
    }

    /// The locale's own order of day and month, from its long date with the weekday and the
    /// year (with a word or sign that belongs to it) taken out and the month abbreviated:
    /// "MMM d" in the United States, "d. MMM" in Germany, "d MMM" in Britain.
    function dayMonthFormat(locale) {
        const format = locale.dateFormat(Locale.LongFormat)
            .replace(/[\s,]*('[^']*'\s*)?y+(年|년)?/g, "")
            .replace(/d{3,}/g, "")
            .replace(/M+/g, "MMM")
            .replace(/^[\s,]+|[\s,]+$/g, "")
        return format.indexOf("d") >= 0 && format.indexOf("MMM") >= 0 ? format : "d MMM"
    }

    /// Day, abbreviated month, hour and minute in the user's locale: no year, weekday or
    /// seconds.
    function shortDate(date) {
        const locale = Qt.locale()
        // Some locales' short time still carries seconds: they are dropped with their
        // separator.
        const time = locale.timeFormat(Locale.ShortFormat).replace(/[:.]?s+/g, "").trim()
        return date.toLocaleDateString(locale, dayMonthFormat(locale)) + ", "
            + date.toLocaleTimeString(locale, time)
    }

    RowLayout {
        objectName: "findButtons"
        enabled: section.connected && !section.inEar
        spacing: 8
        QuietButton {
            objectName: "findLeft"
            text: qsTr("Play on the left")
            onClicked: section.asking = "left"
        }
        QuietButton {
            objectName: "findRight"
            text: qsTr("Play on the right")
            onClicked: section.asking = "right"
        }
        QuietButton {
            objectName: "findStop"
            visible: Client.findingSide !== undefined
            text: qsTr("Stop the sound")
            onClicked: Client.stopFindingEarbud()
        }
    }
    PlainText {
        objectName: "findInEar"
        visible: section.inEar
        text: qsTr("Take both earbuds out of your ears to use this.")
        font.pixelSize: TextStyles.caption
        color: StatusColors.orange
    }
    FormValueRow {
        objectName: "lastSeen"
        visible: section.lastSeen !== undefined
        title: visible ? section.lastSeen.title : ""
        value: visible ? section.shortDate(section.lastSeen.date) : ""
        pixelSize: TextStyles.caption
    }
    FormNote {
        text: qsTr("Plays a loud sound on one earbud so you can find it. It stops by itself after 30 seconds, and as soon as an earbud goes into an ear.")
    }

    ConfirmDialog {
        id: confirm
        objectName: "findConfirm"
        buttonNames: "find"
        title: qsTr("Play a loud sound?")
        message: qsTr("The earbud plays at maximum volume. Make sure both earbuds are out of your ears.")
        confirmText: qsTr("Play the sound")
        visible: section.asking.length > 0
        onClosed: section.asking = ""
        onAccepted: {
            if (section.asking.length > 0)
                Client.findEarbud(section.asking)
            section.asking = ""
        }
        onRejected: section.asking = ""
    }
}
