import QtQuick
import QtQuick.Controls
import TavelinUI

// A slider that shows its owner's value (`current`) except while the user drags it. It
// writes once: `commit` when the drag ends (or for each keyboard step), after which it
// shows `current` again. `preview` reports the position while dragging, for live previews.
Slider {
    id: control
    required property real current
    signal commit(real value)
    signal preview(real value)

    value: current
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.4

    FocusRing {
        target: control
        controlRadius: 6
    }

    function finish() {
        const chosen = value
        value = Qt.binding(() => control.current)
        control.commit(chosen)
    }

    onMoved: {
        if (pressed)
            control.preview(value)
        else
            finish()
    }
    onPressedChanged: {
        if (!pressed)
            finish()
    }
}
