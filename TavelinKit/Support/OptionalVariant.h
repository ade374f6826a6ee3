#pragma once

#include <QVariant>

#include <optional>

namespace tavelin {

/// A value that may be absent, as Qt's property system carries it: an invalid QVariant
/// when absent.
template <typename T> QVariant optionalVariant(const std::optional<T>& value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace tavelin
