// The SDP helper prints what a Bluetooth device announces about its services, and a device
// can announce anything: reading it must never crash, and every channel read is one a
// socket can take.
#include "Platform/SDPScannerOutput.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The raw bytes as the helper's output, and as the documents inside it.
    for (const QByteArray& output : {bytes, bytes.toBase64()}) {
        for (const RFCOMMService& service : SDPScannerOutput::services(output)) {
            if (service.channelID && *service.channelID == 0) {
                std::abort();
            }
        }
    }
    return 0;
}
