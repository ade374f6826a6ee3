#include "Link/TransportError.h"

#include <cerrno>
#include <cstring>

namespace tavelin {

namespace {

/// Why a channel could not be opened or written, in the user's words. Statuses are the
/// system's error numbers.
QString reason(std::int32_t status) {
    switch (status) {
    case EAFNOSUPPORT:
    case EPROTONOSUPPORT:
    case ESOCKTNOSUPPORT:
    case EPFNOSUPPORT:
        return QStringLiteral("this computer's system offers no Bluetooth connections");
    case EHOSTDOWN:
        return QStringLiteral("the earbuds are out of reach or switched off");
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
    case ENODEV:
        return QStringLiteral("this computer's Bluetooth cannot reach the earbuds");
    case ECONNREFUSED:
        return QStringLiteral("the earbuds refused the connection");
    case ETIMEDOUT:
        return QStringLiteral("the earbuds did not answer in time");
    case EBUSY:
    case EADDRINUSE:
    case EALREADY:
        return QStringLiteral("Bluetooth is busy with another connection");
    case EACCES:
    case EPERM:
        return QStringLiteral("this computer's system did not allow it");
    case ECONNRESET:
    case ECONNABORTED:
    case EPIPE:
    case ENOTCONN:
    case ESHUTDOWN:
        return QStringLiteral("the connection was broken off");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
        return QStringLiteral("this computer ran out of resources");
    default:
        return QStringLiteral("an unexpected error occurred");
    }
}

/// The system's own text for an error number, for the diagnostic log.
QString systemText(std::int32_t status) {
    if (status <= 0) {
        return {};
    }
    return QString::fromLocal8Bit(std::strerror(status));
}

} // namespace

QString TransportError::message() const {
    switch (kind_) {
    case Kind::openFailed:
        return QStringLiteral("Could not open the control channel: %1.").arg(reason(status_));
    case Kind::writeFailed:
        return QStringLiteral("Could not send data to the earbuds: %1.").arg(reason(status_));
    case Kind::noChannel:
        return QStringLiteral("No control channel found on the device.");
    case Kind::notOpen:
        return QStringLiteral("Control channel is not open.");
    }
    return {};
}

QString TransportError::detail() const {
    const QString text = systemText(status_);
    return text.isEmpty() ? name() : name() + QStringLiteral(": ") + text;
}

QString TransportError::name() const {
    switch (kind_) {
    case Kind::openFailed:
        return QStringLiteral("openFailed(%1)").arg(status_);
    case Kind::writeFailed:
        return QStringLiteral("writeFailed(%1)").arg(status_);
    case Kind::noChannel:
        return QStringLiteral("noChannel");
    case Kind::notOpen:
        return QStringLiteral("notOpen");
    }
    return {};
}

} // namespace tavelin
