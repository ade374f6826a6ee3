#include "Shell/IntentBridge.h"

namespace tavelin {

TavelinAction IntentBridge::action(Intent intent) {
    switch (intent) {
    case Intent::noiseControlOff:
        return TavelinAction::ancOff;
    case Intent::noiseCancellation:
        return TavelinAction::ancOn;
    case Intent::transparency:
        return TavelinAction::ancAwareness;
    }
    return TavelinAction::ancOff;
}

std::optional<ClientError> IntentBridge::perform(FreeBudsClient* client, Intent intent) {
    if (client == nullptr || client->status() != FreeBudsClient::Status::connected) {
        return ClientError::notConnected;
    }
    client->perform(action(intent));
    return std::nullopt;
}

} // namespace tavelin
