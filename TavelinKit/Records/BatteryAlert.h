#pragma once

#include <cstddef>
#include <functional>
#include <variant>

namespace tavelin {

/// One low-battery alert: the weaker earbud (or the set as a whole) has reached `threshold`
/// at `level` percent, or the case is at `level` percent, below the case threshold.
struct BatteryAlert {
    struct Earbuds {
        int threshold = 0;
        int level = 0;
        bool operator==(const Earbuds&) const = default;
    };
    struct CaseLow {
        int level = 0;
        bool operator==(const CaseLow&) const = default;
    };

    /// Index 0 is the earbuds alert, 1 the case alert.
    std::variant<Earbuds, CaseLow> value;

    static BatteryAlert earbuds(int threshold, int level) { return {Earbuds{threshold, level}}; }
    static BatteryAlert caseLow(int level) { return {CaseLow{level}}; }

    bool operator==(const BatteryAlert&) const = default;
};

} // namespace tavelin

template <> struct std::hash<tavelin::BatteryAlert> {
    /// Feeds the case's number, then its values in order.
    std::size_t operator()(const tavelin::BatteryAlert& alert) const noexcept;
};
