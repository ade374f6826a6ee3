#include "Client/FreeBudsClient.h"

namespace tavelin {

void FreeBudsClient::perform(TavelinAction action) {
    if (action == TavelinAction::audioHere) {
        bringAudioToThisComputer();
        return;
    }
    if (status_ != Status::connected) {
        return;
    }
    switch (action) {
    case TavelinAction::ancOff:
        setANCMode(ANCMode::off);
        break;
    case TavelinAction::ancOn:
        setANCMode(ANCMode::cancellation);
        break;
    case TavelinAction::ancAwareness:
        setANCMode(ANCMode::awareness);
        break;
    case TavelinAction::ancToggle:
        // A mode not read yet toggles like off.
        setANCMode(quickToggled(anc_.mode.value_or(ANCMode::off)));
        break;
    case TavelinAction::audioHere:
        break;
    }
}

} // namespace tavelin
