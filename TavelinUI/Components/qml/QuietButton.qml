import TavelinUI

// A secondary action.
StyledButton {
    accent: false
}
