// Throughput of the packet codec: encoding typical requests and decoding a stream of
// frames cut into small pieces, as the channel delivers them.
#include "Link/HuaweiPacket.h"
#include "Link/PacketDecoder.h"

#include <benchmark/benchmark.h>

using namespace tavelin;

namespace {

HuaweiPacket typicalPacket() {
    return HuaweiPacket::write(0x2B49, {{1, {100}},
                                        {2, {10}},
                                        {5, {0}},
                                        {3, Bytes(10, 0x05)},
                                        {4, {'F', 'l', 'a', 't'}}});
}

void BM_Encode(benchmark::State& state) {
    const HuaweiPacket packet = typicalPacket();
    std::size_t bytes = 0;
    for (auto _ : state) {
        Bytes frame = packet.encoded();
        bytes += frame.size();
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_Encode);

void BM_DecodeStream(benchmark::State& state) {
    const std::size_t piece = static_cast<std::size_t>(state.range(0));
    Bytes stream;
    for (int i = 0; i < 200; ++i) {
        const Bytes frame = typicalPacket().encoded();
        stream.insert(stream.end(), frame.begin(), frame.end());
        stream.push_back(0xEE); // a little noise between frames
    }
    const PacketDecoder::TimePoint now{};
    for (auto _ : state) {
        PacketDecoder decoder;
        std::size_t packets = 0;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            const std::size_t n = std::min(piece, stream.size() - at);
            packets += decoder.feed(ByteView(stream).subspan(at, n), now).size();
        }
        benchmark::DoNotOptimize(packets);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_DecodeStream)->Arg(1)->Arg(16)->Arg(512);

} // namespace

BENCHMARK_MAIN();
