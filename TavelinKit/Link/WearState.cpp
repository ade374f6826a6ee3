#include "Link/WearState.h"

#include "Link/HuaweiPacket.h"

#include <array>
#include <cstdint>
#include <utility>

namespace tavelin {

void WearState::update(const HuaweiPacket& packet) {
    const std::array<std::pair<std::uint8_t, bool*>, 4> fields{{
        {1, &leftInEar},
        {2, &rightInEar},
        {3, &leftInCase},
        {4, &rightInCase},
    }};
    for (const auto& [type, field] : fields) {
        if (const auto value = packet.byte(type)) {
            *field = *value == 1;
        }
    }
}

} // namespace tavelin
