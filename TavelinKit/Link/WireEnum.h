#pragma once

#include <array>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavelin {

/// Describes one enumeration whose raw values are the earbuds' own codes. Each such
/// enumeration specializes this with `allCases`, its cases in listing order (the order the
/// views show them in, which is not the order of the codes).
template <typename E> struct WireEnumTraits;

namespace detail {

// Kept free of C++20 concepts: Qt's moc reads these headers and does not parse them.
template <typename E, typename = void> struct IsWireEnum : std::false_type {};
template <typename E>
struct IsWireEnum<E, std::void_t<decltype(WireEnumTraits<E>::allCases)>> : std::is_enum<E> {};

template <typename I>
inline constexpr bool isWireInteger =
    std::is_integral_v<I> && !std::is_same_v<std::remove_cv_t<I>, bool> &&
    !std::is_same_v<std::remove_cv_t<I>, char> && !std::is_same_v<std::remove_cv_t<I>, char8_t> &&
    !std::is_same_v<std::remove_cv_t<I>, char16_t> &&
    !std::is_same_v<std::remove_cv_t<I>, char32_t> && !std::is_same_v<std::remove_cv_t<I>, wchar_t>;

} // namespace detail

template <typename E> inline constexpr bool isWireEnum = detail::IsWireEnum<E>::value;

/// All cases in listing order.
template <typename E, std::enable_if_t<isWireEnum<E>, int> = 0> constexpr const auto& allCases() {
    return WireEnumTraits<E>::allCases;
}

/// The case's code as the earbuds send it.
template <typename E, std::enable_if_t<isWireEnum<E>, int> = 0>
constexpr std::underlying_type_t<E> code(E value) {
    return static_cast<std::underlying_type_t<E>>(value);
}

/// The case with that code, or nothing when no case has it (negative and out-of-range
/// numbers included). Any integer type may be passed; it is compared by value and never
/// narrowed on the way. Bool and character types are refused at compile time.
template <typename E, typename I, std::enable_if_t<isWireEnum<E>, int> = 0>
constexpr std::optional<E> fromCode(I raw) {
    static_assert(detail::isWireInteger<I>, "a wire code is an integer");
    for (E candidate : WireEnumTraits<E>::allCases) {
        if (std::cmp_equal(code(candidate), raw)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace tavelin
