#pragma once

#include "Link/FitQuality.h"
#include "Link/FitTestState.h"

#include <cstdint>
#include <optional>

namespace tavelin {

/// Gathers the per-ear results of one fit test; a new test starts with a new collector.
struct FitTestCollector {
    std::optional<FitQuality> left;
    std::optional<FitQuality> right;

    /// Takes one result code reported during the test: 0/1 left good/adjust, 2/3 right
    /// good/adjust, 4 too noisy, anything else nothing. Gives `finished` whenever both ears
    /// are known after the code (a later code for a known ear replaces it and finishes
    /// again), `noisy` for 4, and nothing otherwise.
    std::optional<FitTestState> apply(std::uint8_t code);

    bool operator==(const FitTestCollector&) const = default;
};

} // namespace tavelin
