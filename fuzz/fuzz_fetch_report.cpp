// The network helper's report comes through a pipe from another process: reading it must
// never crash, a body past the bound is refused, and an accepted report written again
// reads back the same.
#include "Records/UpdateFetchReport.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the body bound, so refusals by size are reached too.
    const qint64 maxBody = data[0] * 4;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 1),
                               static_cast<qsizetype>(size - 1));
    const auto report = UpdateFetchReport::decode(bytes, maxBody);
    if (!report) {
        return 0;
    }
    if (report->answer.body.size() > maxBody) {
        std::abort();
    }
    const QByteArray encoded = report->encode();
    const auto again = UpdateFetchReport::decode(encoded, maxBody);
    if (!again || again->encode() != encoded || again->answer.body != report->answer.body ||
        again->answer.status != report->answer.status ||
        again->answer.error.has_value() != report->answer.error.has_value()) {
        std::abort();
    }
    return 0;
}
