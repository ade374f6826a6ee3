// Throughput of the packet codec: encoding typical requests and decoding a stream of
// frames cut into small pieces, as the channel delivers them. Beside the decoder runs a
// bare frame scan over the same stream (find the marker, check the checksum byte by byte
// with one table, skip the frame, build nothing): the floor a decoder is measured against
// on the same machine in the same run.
#include "Link/HuaweiPacket.h"
#include "Link/PacketDecoder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

using namespace tavelin;

namespace {

HuaweiPacket typicalPacket() {
    return HuaweiPacket::write(
        0x2B49, {{1, {100}}, {2, {10}}, {5, {0}}, {3, Bytes(10, 0x05)}, {4, {'F', 'l', 'a', 't'}}});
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

Bytes typicalStream() {
    Bytes stream;
    for (int i = 0; i < 200; ++i) {
        const Bytes frame = typicalPacket().encoded();
        stream.insert(stream.end(), frame.begin(), frame.end());
        stream.push_back(0xEE); // a little noise between frames
    }
    return stream;
}

constexpr std::array<std::uint16_t, 256> crcTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000U) ? ((crc << 1) ^ 0x1021U) : (crc << 1);
        }
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

/// Frames in the stream whose checksum holds; nothing is kept between pieces or built.
std::size_t scanFrames(const std::uint8_t* data, std::size_t size) {
    std::size_t frames = 0;
    std::size_t at = 0;
    while (at + 4 <= size) {
        const void* marker = std::memchr(data + at, 0x5A, size - at);
        if (marker == nullptr) {
            break;
        }
        at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(marker) - data);
        const std::size_t len = (std::size_t{data[at + 1]} << 8) | data[at + 2];
        if (at + len + 5 > size) {
            break;
        }
        unsigned crc = 0;
        for (std::size_t i = at; i < at + len + 3; ++i) {
            crc = ((crc << 8) ^ crcTable[((crc >> 8) ^ data[i]) & 0xFFU]) & 0xFFFFU;
        }
        if (crc == ((unsigned{data[at + len + 3]} << 8) | data[at + len + 4])) {
            ++frames;
            at += len + 5;
        } else {
            ++at;
        }
    }
    return frames;
}

void BM_BaselineFrameScan(benchmark::State& state) {
    const Bytes stream = typicalStream();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scanFrames(stream.data(), stream.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_BaselineFrameScan);

void BM_DecodeStream(benchmark::State& state) {
    const std::size_t piece = static_cast<std::size_t>(state.range(0));
    const Bytes stream = typicalStream();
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
