#pragma once

#include "Link/Bytes.h"
#include "Link/TransportError.h"

#include <functional>
#include <optional>

namespace tavelin {

/// The byte channel between the client and the earbuds' control service. It moves bytes both
/// ways and knows nothing of packets. One object serves one connection: it is opened once,
/// closed by its owner and then dropped; the next attempt uses a new one.
///
/// Everything runs on the main thread. Callbacks may run inside the transport's own calls
/// (an open may complete before `open` returns), and the owner may close or drop the
/// transport from inside any callback.
class ControlTransport {
public:
    /// Called with nothing when a channel opened, else with why none did.
    using OpenCompletion = std::function<void(std::optional<TransportError> error)>;

    virtual ~ControlTransport() = default;

    /// Every chunk of received bytes, in arrival order, exactly as the channel delivers it (a
    /// chunk may hold part of a packet or several packets). May be empty.
    std::function<void(const Bytes&)> onData;
    /// A close that the owner did not ask for, after the open had succeeded. May be empty.
    std::function<void()> onClose;

    /// Starts opening and returns. `skip` (0 or more) moves the start of the channel list on
    /// by that many places. The completion is called at most once, never after `close`; a
    /// second `open` replaces a pending completion, which is then never called.
    virtual void open(int skip, OpenCompletion completion) = 0;
    /// Writes the bytes and returns once the channel has taken them, or the failure.
    virtual std::optional<TransportError> send(ByteView bytes) = 0;
    /// Closes without calling `onClose` or a pending completion. Safe at any time, also twice.
    virtual void close() = 0;

protected:
    ControlTransport() = default;
    ControlTransport(const ControlTransport&) = delete;
    ControlTransport& operator=(const ControlTransport&) = delete;
};

} // namespace tavelin
