// The update feed comes from the network: decoding it and reading its notes and minimum
// system version must never crash, whatever the server sends.
#include "Records/UpdateFeed.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString why;
    const auto feed = UpdateFeed::decode(bytes, &why);
    if (!feed) {
        if (why.isEmpty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    (void)feed->isSupported({14, 2, 1});
    (void)feed->note(feed->version);
    (void)feed->note(QStringLiteral("en-GB"));
    return 0;
}
