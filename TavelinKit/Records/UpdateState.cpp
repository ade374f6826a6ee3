#include "Records/UpdateState.h"

namespace tavelin {

bool UpdateState::hasVersion() const {
    switch (kind) {
    case Kind::available:
    case Kind::downloading:
    case Kind::ready:
    case Kind::installing:
    case Kind::openedInstaller:
        return true;
    case Kind::idle:
    case Kind::checking:
    case Kind::upToDate:
    case Kind::failed:
        return false;
    }
    return false;
}

QString name(UpdateState::Kind kind) {
    switch (kind) {
    case UpdateState::Kind::idle:
        return QStringLiteral("idle");
    case UpdateState::Kind::checking:
        return QStringLiteral("checking");
    case UpdateState::Kind::upToDate:
        return QStringLiteral("upToDate");
    case UpdateState::Kind::available:
        return QStringLiteral("available");
    case UpdateState::Kind::downloading:
        return QStringLiteral("downloading");
    case UpdateState::Kind::ready:
        return QStringLiteral("ready");
    case UpdateState::Kind::installing:
        return QStringLiteral("installing");
    case UpdateState::Kind::openedInstaller:
        return QStringLiteral("openedInstaller");
    case UpdateState::Kind::failed:
        return QStringLiteral("failed");
    }
    return {};
}

} // namespace tavelin
