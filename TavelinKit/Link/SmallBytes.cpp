#include "Link/SmallBytes.h"

namespace tavelin {

SmallBytes& SmallBytes::operator=(const SmallBytes& other) {
    if (this != &other) {
        // Copied before the old contents go, so a failed allocation leaves this unchanged.
        SmallBytes copy(other);
        release();
        take(copy);
    }
    return *this;
}

SmallBytes& SmallBytes::operator=(SmallBytes&& other) noexcept {
    if (this != &other) {
        release();
        take(other);
    }
    return *this;
}

bool SmallBytes::equals(const std::uint8_t* bytes, std::size_t size) const {
    return size_ == size && (size == 0 || std::memcmp(data(), bytes, size) == 0);
}

} // namespace tavelin
