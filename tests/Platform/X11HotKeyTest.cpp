#include "Platform/X11HotKey.h"

#include <gtest/gtest.h>

using namespace tavelin;

namespace {

constexpr std::uint32_t control = HotKeySpec::controlMask;
constexpr std::uint32_t option = HotKeySpec::optionMask;
constexpr std::uint32_t command = HotKeySpec::commandMask;
constexpr std::uint32_t shift = HotKeySpec::shiftMask;

} // namespace

TEST(X11HotKey, KeyCodesBecomeTheKeysymsOfTheirLetterOrDigit) {
    // Written out by hand from the key positions, not derived from the parser's table.
    const std::vector<std::pair<std::uint32_t, char>> table{
        {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},  {7, 'x'},
        {8, 'c'},  {9, 'v'},  {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'}, {15, 'r'}, {16, 'y'},
        {17, 't'}, {18, '1'}, {19, '2'}, {20, '3'}, {21, '4'}, {22, '6'}, {23, '5'}, {25, '9'},
        {26, '7'}, {28, '8'}, {29, '0'}, {31, 'o'}, {32, 'u'}, {34, 'i'}, {35, 'p'}, {37, 'l'},
        {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'},
    };
    for (const auto& [code, character] : table) {
        const std::optional<X11HotKey> key = X11HotKey::from(HotKeySpec{code, control});
        ASSERT_TRUE(key) << code;
        EXPECT_EQ(key->keysym, std::uint32_t(character)) << code; // XK_a.., XK_0..
    }
    // Codes of keys that cannot be named (return, tab, space, punctuation) or none at all.
    for (const std::uint32_t code : {10u, 24u, 27u, 30u, 33u, 36u, 48u, 49u, 999u}) {
        EXPECT_FALSE(X11HotKey::from(HotKeySpec{code, control})) << code;
    }
}

TEST(X11HotKey, ModifierMasksBecomeCoreModifiers) {
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> table{
        {control, X11HotKey::controlMask},
        {option, X11HotKey::mod1Mask},
        {command, X11HotKey::mod4Mask},
        {control | shift, X11HotKey::controlMask | X11HotKey::shiftMask},
        {control | option, 0x0C},
        {command | option | control | shift, 0x4D},
    };
    for (const auto& [mask, modifiers] : table) {
        const std::optional<X11HotKey> key = X11HotKey::from(HotKeySpec{45, mask});
        ASSERT_TRUE(key) << mask;
        EXPECT_EQ(key->modifiers, modifiers) << mask;
    }
    // Bits that name no modifier (caps lock's 1024, anything else) make no hot key.
    EXPECT_FALSE(X11HotKey::from(HotKeySpec{45, control | 0x400}));
    EXPECT_FALSE(X11HotKey::from(HotKeySpec{45, control | 0x1}));
}

TEST(X11HotKey, TheParsedTextArrivesAsControlAltN) {
    const std::optional<HotKeySpec> spec = HotKeySpec::parse(QStringLiteral("ctrl+option+n"));
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->keyCode, 45u);
    EXPECT_EQ(spec->modifiers, 6144u);
    EXPECT_EQ(X11HotKey::from(*spec), (X11HotKey{'n', 0x0C}));
}
