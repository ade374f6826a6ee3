#pragma once

#include <cstdint>
#include <functional>

namespace tavelin {

/// Makes one connected stream socket for a channel. Statuses are errno values; 0 is success.
class SocketConnector {
public:
    /// The connected descriptor, handed over to the receiver, or -1 with the failure's status.
    using Done = std::function<void(int descriptor, std::int32_t status)>;

    virtual ~SocketConnector() = default;

    /// Starts connecting. 0: `done` follows once, possibly before this returns. Otherwise
    /// the status of a failure found at once, and `done` is never called. Dropping the
    /// connector stops a pending connection, and `done` is then never called.
    virtual std::int32_t start(std::uint8_t channelID, Done done) = 0;
};

} // namespace tavelin
