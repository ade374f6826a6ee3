import QtQuick
import QtQuick.Templates as T

// A button of the controls' templates, sized by its content and background as the controls'
// own buttons are. Built on the templates rather than the controls, so a view made of these
// loads no controls module and no style.
T.AbstractButton {
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
}
