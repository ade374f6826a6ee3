import QtQuick
import TavelinUI

// A symbol of the views' icon map (SymbolMap), `size` pixels square, tinted in `color`
// (the theme's text colour unless the owner gives one).
SymbolItem {
    required property string name
    symbol: name
    color: ThemedRoot.style.label
    Accessible.ignored: true
}
