import QtQuick

// A push button made of Qt Quick's own items, with the parts of the controls' buttons that
// the program's buttons use: a content item inside the padding over a background that
// fills the button, hover and press states, `clicked()` from the mouse, Space, Return and
// Enter and the accessibility press action, and the keyboard focus by Tab only. It loads
// neither the controls nor their templates, which the panel without earbuds then never
// needs: registering the templates' types was a good part of the panel's first opening.
Item {
    id: button

    property string text
    /// Laid out inside the padding; the button's implicit size follows it.
    property Item contentItem
    /// Fills the whole button, under the content.
    property Item background
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property bool hoverEnabled: false

    readonly property bool hovered: hoverEnabled && enabled && pointer.containsMouse
    readonly property bool pressed: pointer.pressed || spaceHeld
    /// Space went down on the button and has not come up yet.
    property bool spaceHeld: false

    signal clicked()

    implicitWidth: Math.max(background ? background.implicitWidth : 0,
                            (contentItem ? contentItem.implicitWidth : 0) + leftPadding
                            + rightPadding)
    implicitHeight: Math.max(background ? background.implicitHeight : 0,
                             (contentItem ? contentItem.implicitHeight : 0) + topPadding
                             + bottomPadding)
    activeFocusOnTab: true

    // A look that gives the button its content or background, and a caller that gives its
    // own, both assign the property: the one replaced leaves the button, so that only one
    // label is drawn.
    property Item shownContentItem: null
    property Item shownBackground: null

    function layOut() {
        if (shownBackground && shownBackground !== background) {
            shownBackground.visible = false
            shownBackground.parent = null
        }
        shownBackground = background
        if (shownContentItem && shownContentItem !== contentItem) {
            shownContentItem.visible = false
            shownContentItem.parent = null
        }
        shownContentItem = contentItem
        if (background) {
            background.parent = button
            background.z = -1
            background.x = 0
            background.y = 0
            background.width = width
            background.height = height
        }
        if (contentItem) {
            contentItem.parent = button
            contentItem.x = leftPadding
            contentItem.y = topPadding
            contentItem.width = Math.max(0, width - leftPadding - rightPadding)
            contentItem.height = Math.max(0, height - topPadding - bottomPadding)
        }
    }
    onContentItemChanged: layOut()
    onBackgroundChanged: layOut()
    onWidthChanged: layOut()
    onHeightChanged: layOut()
    onLeftPaddingChanged: layOut()
    onRightPaddingChanged: layOut()
    onTopPaddingChanged: layOut()
    onBottomPaddingChanged: layOut()
    Component.onCompleted: layOut()

    onActiveFocusChanged: if (!activeFocus) spaceHeld = false
    onEnabledChanged: if (!enabled) spaceHeld = false

    // Under the content, as the controls' own buttons are: a part of the content that
    // handles the mouse itself keeps it.
    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: button.hoverEnabled
        onClicked: button.clicked()
    }

    // Space presses the button and clicks it as it comes up; Return and Enter act at once,
    // as in dialogs.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space) {
            if (!event.isAutoRepeat)
                spaceHeld = true
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            button.clicked()
            event.accepted = true
        }
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat)
            return
        event.accepted = true
        if (spaceHeld) {
            spaceHeld = false
            button.clicked()
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: true
    Accessible.onPressAction: button.clicked()
}
