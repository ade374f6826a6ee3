import QtQuick

// The hint shown when the pointer rests on its parent. The controls' tooltip it shows is
// loaded only when the hint is first wanted, so a view whose hints are never shown (the
// panel opened without earbuds) does not load the controls module at all.
Loader {
    id: hint

    property string text
    /// Whether the pointer rests on the parent now.
    property bool shown: false

    // Once loaded it stays, so later hints come at once.
    property bool wanted: false
    onShownChanged: {
        if (shown)
            wanted = true
    }

    anchors.fill: parent
    active: wanted
    // Resolved here: a bare name would be read against the file that uses the hint.
    source: Qt.resolvedUrl("HoverHintBubble.qml")
    onLoaded: {
        item.text = Qt.binding(() => hint.text)
        item.shown = Qt.binding(() => hint.shown)
    }
}
