#pragma once

#include "Client/ClientError.h"
#include "Client/FreeBudsClient.h"
#include "Client/TavelinAction.h"

#include <optional>

namespace tavelin {

/// The desktop actions that switch noise control from outside the program (a session-bus
/// method each): what each one does and when it could do nothing.
struct IntentBridge {
    enum class Intent { noiseControlOff, noiseCancellation, transparency };

    static TavelinAction action(Intent intent);

    /// Runs the intent's action on the client. Returns `notConnected` when nothing could be
    /// done: there is no client or the earbuds are not connected. Otherwise the mode is
    /// published at once and written to the earbuds; whether they accept it shows later in
    /// the client's state, as for any change.
    static std::optional<ClientError> perform(FreeBudsClient* client, Intent intent);
};

} // namespace tavelin
