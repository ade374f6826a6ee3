import QtQuick
import TavelinUI

// Rules for every view (the shared components follow them by construction):
// - Text is shown with PlainText (or a component built on it), never as markup: names,
//   versions and messages come from the earbuds, the client and files.
// - A switch, picker or slider shows only the client's value: BoundSwitch, BoundPicker and
//   BoundSlider hand the user's choice to their owner and go back to showing the bound
//   value, so a change the earbuds refuse shows as refused.
// - A slider writes once, on release (BoundSlider.commit); `preview` is for live previews.
// - Colours come from `ThemedRoot.style`, symbols from `Symbol`.
Text {
    textFormat: Text.PlainText
    color: ThemedRoot.style.label
    font.pixelSize: TextStyles.body
}
