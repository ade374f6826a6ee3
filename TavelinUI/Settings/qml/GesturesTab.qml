import QtQuick
import QtQuick.Layouts
import TavelinUI

// What each gesture of the earbuds does, one picker per assignment the earbuds report.
// Every picker shows the client's code; a choice goes to the client's setter, which
// publishes it at once and puts the old one back when the earbuds refuse it.
SettingsForm {
    id: page
    objectName: "GesturesTab"

    readonly property bool connected: Client.status === "connected"
    readonly property var g: Client.gestures || ({})

    // The page's own texts, one mapping per gesture: the same number means different
    // actions in different gestures.
    readonly property var pinchHoldTexts: ({ "5": qsTr("Voice assistant"), "6": qsTr("Noise control") })
    readonly property var doubleTapTexts: ({ "0": qsTr("Answer / end call"), "1": qsTr("Play / Pause") })
    readonly property var tripleTapTexts: ({ "2": qsTr("Next track"), "7": qsTr("Previous track") })
    readonly property var holdTexts: ({ "0": qsTr("Voice assistant"), "10": qsTr("Noise control") })
    readonly property var swipeTexts: ({ "0": qsTr("Adjust volume") })

    function text(mapping, code) {
        if (code === -1)
            return qsTr("Nothing")
        const known = mapping[String(code)]
        return known !== undefined ? known : qsTr("Action %1").arg(code)
    }

    /// The picker's options: the offered codes in their order, after the current code when
    /// it is not among them.
    function options(current, offered, label) {
        const codes = offered.indexOf(current) < 0 ? [current].concat(offered) : offered
        return codes.map(code => ({ value: code, title: label(code) }))
    }

    /// Whether the earbuds reported any of these assignments: a section without one is
    /// left out rather than drawn as an empty card.
    function anyOf(names) {
        return names.some(name => g[name] !== undefined)
    }

    function pinchCode(kind, inCall) {
        const slots = g.pinch || []
        const found = slots.find(s => s.kind === kind && s.inCall === inCall)
        return found ? found.code : undefined
    }

    enabled: connected

    FormNote {
        visible: !page.connected
        text: qsTr("Connect the earbuds to change their gestures.")
        font.pixelSize: TextStyles.body
    }

    FormSection {
        objectName: "pinchSection"
        visible: (page.g.pinch || []).length > 0
        header: qsTr("Pinch (squeeze the stem)")
        Repeater {
            model: [
                { title: qsTr("Once"), kind: 0, inCall: false, offered: [2, -1] },
                { title: qsTr("Twice"), kind: 1, inCall: false, offered: [4, -1] },
                { title: qsTr("Three times"), kind: 2, inCall: false, offered: [3, -1] },
                { title: qsTr("Once, during a call"), kind: 0, inCall: true, offered: [0, -1] },
                { title: qsTr("Twice, during a call"), kind: 1, inCall: true, offered: [1, -1] }
            ]
            delegate: FormPickerRow {
                required property var modelData
                readonly property var current: page.pinchCode(modelData.kind, modelData.inCall)
                objectName: "pinch-" + modelData.kind + (modelData.inCall ? "-call" : "")
                visible: current !== undefined
                title: modelData.title
                selection: current
                options: current === undefined ? []
                         : page.options(current, modelData.offered, code => Labels.pinch(code))
                onSelect: (code) => Client.setPinch(modelData.kind, modelData.inCall, code)
            }
        }
    }

    FormSection {
        objectName: "pinchHoldSection"
        visible: page.anyOf(["pinchHoldLeft", "pinchHoldRight"])
        header: qsTr("Pinch and hold")
        FormPickerRow {
            objectName: "pinchHoldLeft"
            visible: page.g.pinchHoldLeft !== undefined
            title: qsTr("Left earbud")
            selection: page.g.pinchHoldLeft
            options: visible ? page.options(selection, [6, 5, -1], c => page.text(page.pinchHoldTexts, c)) : []
            onSelect: (code) => Client.setPinchHold(0, code)
        }
        FormPickerRow {
            objectName: "pinchHoldRight"
            visible: page.g.pinchHoldRight !== undefined
            title: qsTr("Right earbud")
            selection: page.g.pinchHoldRight
            options: visible ? page.options(selection, [6, 5, -1], c => page.text(page.pinchHoldTexts, c)) : []
            onSelect: (code) => Client.setPinchHold(1, code)
        }
    }

    FormSection {
        objectName: "ancCycleSection"
        visible: page.anyOf(["ancCycle"])
        header: qsTr("Noise control cycle")
        FormPickerRow {
            objectName: "ancCycle"
            visible: page.g.ancCycle !== undefined
            title: qsTr("Pinch and hold switches between")
            selection: page.g.ancCycle
            options: visible ? page.options(selection, WireCodes.ancCycles, c => Labels.ancCycle(c)) : []
            onSelect: (code) => Client.setANCCycle(code)
        }
        FormNote {
            objectName: "ancCycleNote"
            visible: page.g.ancCycle !== undefined
            text: qsTr("The earbuds keep one cycle for both sides.")
        }
    }

    FormSection {
        objectName: "tapSection"
        visible: page.anyOf(["doubleTap", "doubleTapInCall", "tripleTapLeft", "tripleTapRight"])
        header: qsTr("Tap (touch panel)")
        FormPickerRow {
            objectName: "doubleTap"
            visible: page.g.doubleTap !== undefined
            title: qsTr("Double tap")
            selection: page.g.doubleTap
            options: visible ? page.options(selection, [1, -1], c => page.text(page.doubleTapTexts, c)) : []
            onSelect: (code) => Client.setDoubleTap(code)
        }
        FormPickerRow {
            objectName: "doubleTapInCall"
            visible: page.g.doubleTapInCall !== undefined
            title: qsTr("Double tap, during a call")
            selection: page.g.doubleTapInCall
            options: visible ? page.options(selection, [0, -1], c => page.text(page.doubleTapTexts, c)) : []
            onSelect: (code) => Client.setDoubleTapInCall(code)
        }
        FormPickerRow {
            objectName: "tripleTapLeft"
            visible: page.g.tripleTapLeft !== undefined
            title: qsTr("Triple tap, left")
            selection: page.g.tripleTapLeft
            options: visible ? page.options(selection, [2, 7, -1], c => page.text(page.tripleTapTexts, c)) : []
            onSelect: (code) => Client.setTripleTap(0, code)
        }
        FormPickerRow {
            objectName: "tripleTapRight"
            visible: page.g.tripleTapRight !== undefined
            title: qsTr("Triple tap, right")
            selection: page.g.tripleTapRight
            options: visible ? page.options(selection, [2, 7, -1], c => page.text(page.tripleTapTexts, c)) : []
            onSelect: (code) => Client.setTripleTap(1, code)
        }
    }

    FormSection {
        objectName: "holdSection"
        visible: page.anyOf(["holdLeft", "holdRight"])
        header: qsTr("Press and hold")
        FormPickerRow {
            objectName: "holdLeft"
            visible: page.g.holdLeft !== undefined
            title: qsTr("Left earbud")
            selection: page.g.holdLeft
            options: visible ? page.options(selection, [0, 10, -1], c => page.text(page.holdTexts, c)) : []
            onSelect: (code) => Client.setHold(0, code)
        }
        FormPickerRow {
            objectName: "holdRight"
            visible: page.g.holdRight !== undefined
            title: qsTr("Right earbud")
            selection: page.g.holdRight
            options: visible ? page.options(selection, [0, 10, -1], c => page.text(page.holdTexts, c)) : []
            onSelect: (code) => Client.setHold(1, code)
        }
    }

    FormSection {
        objectName: "swipeSection"
        visible: page.anyOf(["swipe"])
        header: qsTr("Swipe")
        FormPickerRow {
            objectName: "swipe"
            visible: page.g.swipe !== undefined
            title: qsTr("Swipe up / down")
            selection: page.g.swipe
            options: visible ? page.options(selection, [0, -1], c => page.text(page.swipeTexts, c)) : []
            onSelect: (code) => Client.setSwipe(code)
        }
    }
}
