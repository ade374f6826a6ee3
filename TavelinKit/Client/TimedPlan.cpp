#include "Client/TimedPlan.h"

namespace tavelin {

std::chrono::seconds duration(TimedPlan plan) {
    using namespace std::chrono_literals;
    switch (plan) {
    case TimedPlan::focus:
        return 1500s;
    case TimedPlan::sleep:
        return 1800s;
    }
    return 0s;
}

QString name(TimedPlan plan) {
    switch (plan) {
    case TimedPlan::focus:
        return QStringLiteral("focus");
    case TimedPlan::sleep:
        return QStringLiteral("sleep");
    }
    return {};
}

} // namespace tavelin
