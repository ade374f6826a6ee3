#pragma once

#include <optional>
#include <utility>

namespace tavelin {

/// The one narrowing conversion for numbers that come from outside: nothing when the
/// value does not fit the target type, instead of a silent wrap.
template <typename To, typename From> constexpr std::optional<To> checkedCast(From value) {
    if (!std::in_range<To>(value)) {
        return std::nullopt;
    }
    return static_cast<To>(value);
}

} // namespace tavelin
