#include "Client/ClientError.h"

namespace tavelin {

QString message(ClientError error) {
    switch (error) {
    case ClientError::notConnected:
        return QStringLiteral("The earbuds are not connected.");
    case ClientError::timeout:
        return QStringLiteral("The earbuds did not answer.");
    case ClientError::busy:
        return QStringLiteral("The earbuds are busy.");
    }
    return {};
}

QString name(ClientError error) {
    switch (error) {
    case ClientError::notConnected:
        return QStringLiteral("notConnected");
    case ClientError::timeout:
        return QStringLiteral("timeout");
    case ClientError::busy:
        return QStringLiteral("busy");
    }
    return {};
}

} // namespace tavelin
