#pragma once

#include <QString>

namespace tavelin {

/// What the client's request machinery reports to its callers.
enum class ClientError {
    notConnected,
    timeout,
    busy,
};

/// The user-facing text.
QString message(ClientError error);
/// The case name, as log lines write it.
QString name(ClientError error);

} // namespace tavelin
