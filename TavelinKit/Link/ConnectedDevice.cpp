#include "Link/ConnectedDevice.h"

#include <optional>

namespace tavelin {

namespace {

std::optional<int> hexDigit(QChar character) {
    const char16_t unit = character.unicode();
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return std::nullopt;
}

} // namespace

Bytes ConnectedDevice::address() const {
    Bytes bytes;
    for (qsizetype index = 0; index + 1 < id.size(); index += 2) {
        const auto high = hexDigit(id[index]);
        const auto low = hexDigit(id[index + 1]);
        if (high && low) {
            bytes.push_back(static_cast<std::uint8_t>(*high * 16 + *low));
        }
    }
    return bytes;
}

} // namespace tavelin
