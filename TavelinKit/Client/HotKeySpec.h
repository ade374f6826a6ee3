#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace tavelin {

/// A global hot key as the user writes it ("ctrl+option+n"): a key code and a modifier
/// mask. The codes are the ANSI virtual key codes and the masks the classic modifier masks
/// of the desktop this program was first written for; they are the values stored and
/// handed to the hot-key registration, which maps them to the local keyboard.
struct HotKeySpec {
    static constexpr std::uint32_t commandMask = 0x100;
    static constexpr std::uint32_t shiftMask = 0x200;
    static constexpr std::uint32_t optionMask = 0x800;
    static constexpr std::uint32_t controlMask = 0x1000;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    /// The keys that can be named: the letters "a" to "z" and the digits "0" to "9".
    static const std::map<QString, std::uint32_t>& keyCodes();

    /// Modifier words and one key, separated by "+" or blanks, in any letter case; repeated
    /// separators do not matter. At least one of command, option or control is needed.
    /// "super" and "meta", the names of the Super key on Linux desktops, are command.
    /// Nothing for any other text.
    static std::optional<HotKeySpec> parse(const QString& text);

    /// The text to store for a key the user typed: the same text with "super" and "meta"
    /// written as "cmd", the word that earlier versions of this program (and settings files
    /// they wrote) read as the Super key. Every other word is kept as typed.
    static QString storedText(const QString& text);

    bool operator==(const HotKeySpec&) const = default;
};

} // namespace tavelin
