#include "Records/UpdateError.h"

namespace tavelin {

UpdateError UpdateError::badServerResponse(int status) {
    return {Kind::badServerResponse,
            QStringLiteral("the update server answered with HTTP status %1").arg(status)};
}

UpdateError UpdateError::notHTTP() {
    return {Kind::badServerResponse, QStringLiteral("the update server's answer was not HTTP")};
}

UpdateError UpdateError::checksumMismatch() {
    return {Kind::checksumMismatch,
            QStringLiteral("the downloaded file does not match the checksum of the feed")};
}

UpdateError UpdateError::badSignature(const QString& why) {
    return {Kind::badSignature, QStringLiteral("the download's signature %1").arg(why)};
}

UpdateError UpdateError::stalled(int seconds) {
    return {
        Kind::stalled,
        QStringLiteral("nothing arrived for %1 seconds, so the download was stopped").arg(seconds)};
}

} // namespace tavelin
