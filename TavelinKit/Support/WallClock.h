#pragma once

#include <chrono>
#include <functional>

namespace tavelin {

/// The current wall time, injectable so record keepers can be tested on a fake clock.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

inline WallClock systemWallClock() {
    return [] { return std::chrono::system_clock::now(); };
}

} // namespace tavelin
