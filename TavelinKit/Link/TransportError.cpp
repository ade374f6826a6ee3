#include "Link/TransportError.h"

namespace tavelin {

namespace {

// The status as its unsigned 32-bit pattern in lower-case hexadecimal, without leading zeros.
QString hexStatus(std::int32_t status) {
    return QString::number(static_cast<std::uint32_t>(status), 16);
}

} // namespace

QString TransportError::message() const {
    switch (kind_) {
    case Kind::openFailed:
        return QStringLiteral("Could not open the control channel (0x%1).").arg(hexStatus(status_));
    case Kind::writeFailed:
        return QStringLiteral("Could not send data (0x%1).").arg(hexStatus(status_));
    case Kind::noChannel:
        return QStringLiteral("No control channel found on the device.");
    case Kind::notOpen:
        return QStringLiteral("Control channel is not open.");
    }
    return {};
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
