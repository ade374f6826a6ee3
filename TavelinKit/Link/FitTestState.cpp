#include "Link/FitTestState.h"

namespace tavelin {

QString name(FitTestState::Case kind) {
    switch (kind) {
    case FitTestState::Case::idle:
        return QStringLiteral("idle");
    case FitTestState::Case::running:
        return QStringLiteral("running");
    case FitTestState::Case::noisy:
        return QStringLiteral("noisy");
    case FitTestState::Case::needsBothInEar:
        return QStringLiteral("needsBothInEar");
    case FitTestState::Case::needsSoundOutput:
        return QStringLiteral("needsSoundOutput");
    case FitTestState::Case::failed:
        return QStringLiteral("failed");
    case FitTestState::Case::finished:
        return QStringLiteral("finished");
    }
    return {};
}

QString FitTestState::kindName() const {
    return name(case_);
}

} // namespace tavelin
