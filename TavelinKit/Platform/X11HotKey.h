#pragma once

#include "Client/HotKeySpec.h"

#include <cstdint>
#include <optional>

namespace tavelin {

/// A hot key in the X server's terms: the keysym of the key the user named and the core
/// modifier mask. The stored `HotKeySpec` keeps the key codes and masks it was written
/// with; this is where they meet the local keyboard.
struct X11HotKey {
    // Core protocol modifier bits.
    static constexpr std::uint16_t shiftMask = 1 << 0;
    static constexpr std::uint16_t lockMask = 1 << 1; // Caps Lock
    static constexpr std::uint16_t controlMask = 1 << 2;
    static constexpr std::uint16_t mod1Mask = 1 << 3; // Alt
    static constexpr std::uint16_t mod2Mask = 1 << 4; // Num Lock
    static constexpr std::uint16_t mod4Mask = 1 << 6; // Super

    /// The lock states a grab must also cover, or the key would stop working while Caps
    /// Lock or Num Lock is on.
    static constexpr std::uint16_t lockVariants[4]{0, lockMask, mod2Mask, lockMask | mod2Mask};

    std::uint32_t keysym = 0;
    std::uint16_t modifiers = 0;

    /// The letter or digit of the hot key's key code as a keysym, and its modifiers as core
    /// modifiers (command is Super, option is Alt). Nothing for a key code that names no
    /// such key or a mask with bits that name no modifier.
    static std::optional<X11HotKey> from(const HotKeySpec& spec);

    bool operator==(const X11HotKey&) const = default;
};

} // namespace tavelin
