#include "Platform/X11HotKey.h"

#include <QString>

namespace tavelin {

std::optional<X11HotKey> X11HotKey::from(const HotKeySpec& spec) {
    constexpr std::uint32_t known = HotKeySpec::commandMask | HotKeySpec::shiftMask |
                                    HotKeySpec::optionMask | HotKeySpec::controlMask;
    if ((spec.modifiers & ~known) != 0) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> keysym;
    for (const auto& [name, code] : HotKeySpec::keyCodes()) {
        if (code == spec.keyCode && name.size() == 1) {
            // The keysyms of Latin letters and digits are their character codes; the
            // lower-case letter is the one a grab must name.
            keysym = name.at(0).toLower().unicode();
            break;
        }
    }
    if (!keysym) {
        return std::nullopt;
    }
    X11HotKey key;
    key.keysym = *keysym;
    if ((spec.modifiers & HotKeySpec::shiftMask) != 0) {
        key.modifiers |= shiftMask;
    }
    if ((spec.modifiers & HotKeySpec::controlMask) != 0) {
        key.modifiers |= controlMask;
    }
    if ((spec.modifiers & HotKeySpec::optionMask) != 0) {
        key.modifiers |= mod1Mask;
    }
    if ((spec.modifiers & HotKeySpec::commandMask) != 0) {
        key.modifiers |= mod4Mask;
    }
    return key;
}

} // namespace tavelin
