#pragma once

#include "Client/ClientError.h"
#include "Link/TransportError.h"

#include <variant>

namespace tavelin {

/// The task that waited was cancelled.
struct Cancelled {
    bool operator==(const Cancelled&) const = default;
};

/// Why a request to the earbuds failed: the client's own error, the transport's send
/// error, or the cancellation of the task that waited.
class RequestError {
public:
    RequestError(ClientError e) : value_(e) {}
    RequestError(TransportError e) : value_(e) {}
    RequestError(Cancelled e) : value_(e) {}

    /// The user-facing text ("described" in log lines).
    QString description() const;
    /// The case name with its payload ("named" in log lines): "notConnected", "writeFailed(-5)".
    QString name() const;

    bool is(ClientError e) const {
        const auto* v = std::get_if<ClientError>(&value_);
        return v && *v == e;
    }
    bool isCancelled() const { return std::holds_alternative<Cancelled>(value_); }
    const std::variant<ClientError, TransportError, Cancelled>& value() const { return value_; }

    bool operator==(const RequestError&) const = default;

private:
    std::variant<ClientError, TransportError, Cancelled> value_;
};

} // namespace tavelin
