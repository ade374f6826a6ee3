// Feeds arbitrary bytes to the stream decoder in pieces chosen by the input itself and
// checks that every packet it yields survives a round trip through its own frame.
#include "Link/PacketDecoder.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte picks the piece size, so frames get split at every offset.
    const std::size_t piece = std::size_t{data[0]} % 64 + 1;
    ByteView input(data + 1, size - 1);

    PacketDecoder decoder;
    const PacketDecoder::TimePoint now{};
    std::size_t total = 0;
    while (!input.empty()) {
        const std::size_t n = std::min(piece, input.size());
        for (const HuaweiPacket& packet : decoder.feed(input.first(n), now)) {
            ++total;
            if (packet.rawBody.has_value()) {
                std::abort();
            }
            const auto frame = packet.encodedChecked();
            if (!frame || frame->size() > PacketDecoder::maxLength + 5) {
                std::abort();
            }
            PacketDecoder again;
            const auto back = again.feed(*frame, now);
            if (back.size() != 1 || !(back[0] == packet) || again.bufferedBytes() != 0) {
                std::abort();
            }
        }
        input = input.subspan(n);
        // The buffer never holds a whole frame that could have been taken out.
        if (decoder.bufferedBytes() > PacketDecoder::maxLength + 5) {
            std::abort();
        }
    }
    (void)total;
    return 0;
}
