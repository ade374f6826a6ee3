// The usage-statistics file is read back from disk, where anything may have been written
// into it: decoding must never crash, and whatever it accepts must survive a round trip.
#include "Records/UsageStats.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto file = UsageStats::decode(bytes);
    if (!file) {
        return 0;
    }
    const QByteArray again = UsageStats::encode(*file);
    const auto back = UsageStats::decode(again);
    if (!back || UsageStats::encode(*back) != again) {
        std::abort();
    }
    return 0;
}
