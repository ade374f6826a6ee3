// The hot key is typed by the user and kept in the preferences, which anyone may edit:
// reading it must never crash, and whatever is accepted names a key of the table with at
// least one of command, option or control.
#include "Client/HotKeySpec.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto hotKey = HotKeySpec::parse(text);
    if (!hotKey) {
        return 0;
    }
    constexpr std::uint32_t required =
        HotKeySpec::commandMask | HotKeySpec::optionMask | HotKeySpec::controlMask;
    constexpr std::uint32_t known = required | HotKeySpec::shiftMask;
    if ((hotKey->modifiers & required) == 0 || (hotKey->modifiers & ~known) != 0) {
        std::abort();
    }
    bool listed = false;
    for (const auto& [name, code] : HotKeySpec::keyCodes()) {
        listed = listed || code == hotKey->keyCode;
    }
    if (!listed) {
        std::abort();
    }
    return 0;
}
