#include "Link/FitTestCollector.h"

namespace tavelin {

std::optional<FitTestState> FitTestCollector::apply(std::uint8_t code) {
    switch (code) {
    case 0:
        left = FitQuality::good;
        break;
    case 1:
        left = FitQuality::adjust;
        break;
    case 2:
        right = FitQuality::good;
        break;
    case 3:
        right = FitQuality::adjust;
        break;
    case 4:
        return FitTestState::noisy();
    default:
        return std::nullopt;
    }
    if (left && right) {
        return FitTestState::finished(*left, *right);
    }
    return std::nullopt;
}

} // namespace tavelin
