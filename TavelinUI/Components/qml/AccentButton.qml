import TavelinUI

// The main action of a card or prompt.
StyledButton {
    accent: true
}
