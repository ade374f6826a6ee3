// Everything the earbuds send reaches the client's dispatch: answers and reports of every
// command it acts on (battery, wear, host list, device events, custom equalizer list,
// features, fit results) and of commands it does not know. A connected client over emulated
// earbuds gets packets built from the input; it must never crash, and what it publishes
// stays within what the wire can say.
#include "Link/CommandID.h"
#include "support/ClientHarness.h"

#include <array>
#include <cstdint>
#include <cstdlib>

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

constexpr std::array<std::uint16_t, 33> commands{
    CommandID::deviceInfo,   CommandID::battery,       CommandID::doubleTap,
    CommandID::tripleTap,    CommandID::batteryReport, CommandID::inEarReport,
    CommandID::autoPause,    CommandID::hold,          CommandID::ancCycle,
    CommandID::swipe,        CommandID::wear,          CommandID::fitResultQuery,
    CommandID::fitResult,    CommandID::noiseControl,  CommandID::multiConnect,
    CommandID::devices,      CommandID::setPriority,   CommandID::deviceStep,
    CommandID::deviceEvent,  CommandID::setEqualizer,  CommandID::equalizer,
    CommandID::volumeReport, CommandID::findSound,     CommandID::startFitTest,
    CommandID::lowLatency,   CommandID::pinch,         CommandID::soundPreference,
    CommandID::caseTone,     CommandID::feature,       CommandID::setNoiseControl,
    CommandID::setANCCycle,  CommandID::setPinch,      CommandID::setDoubleTap,
};

/// Reads the input front to back; past its end every read gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    Bytes bytes(std::size_t count) {
        count = std::min(count, size_ - std::min(at_, size_));
        Bytes out(data_ + at_, data_ + at_ + count);
        at_ += count;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    test::ClientHarness h;
    // Both earbuds in and the sound on them, so a fit test can run and take results.
    h.earbuds.state().wear = WearState{true, true, false, false};
    h.audio.onEarbuds = true;
    FreeBudsClient& client = h.connected();
    if (client.status() != FreeBudsClient::Status::connected) {
        std::abort();
    }
    Input input(data, size);
    int packets = 0;
    while (!input.empty() && packets < 64) {
        const std::uint8_t pick = input.byte();
        if (pick == 0xFF) {
            client.startFitTest();
            continue;
        }
        if (pick == 0xFE) {
            h.clock.advance(std::chrono::milliseconds(input.byte()) * 200);
            continue;
        }
        std::uint16_t command = commands[pick % commands.size()];
        if (pick >= 0xF0) {
            command = static_cast<std::uint16_t>(input.byte() << 8 | input.byte());
        }
        std::vector<Parameter> params;
        const int count = input.byte() % 6;
        for (int i = 0; i < count; ++i) {
            Parameter param;
            param.type = input.byte();
            param.value = SmallBytes(input.bytes(input.byte() % 80));
            params.push_back(std::move(param));
        }
        h.earbuds.sendPacket(HuaweiPacket(command, std::move(params)));
        h.clock.advance(10ms);
        ++packets;
    }
    h.clock.advance(1s);

    for (const CustomEqualizer& profile : client.customEqualizers()) {
        if (profile.id < 0 || profile.id > 255 ||
            profile.gains.size() != CustomEqualizer::bandCount) {
            std::abort();
        }
    }
    if (const auto next = client.nextCustomEqualizerID();
        next && (*next < CustomEqualizer::firstID || *next > 255)) {
        std::abort();
    }
    if (const auto equalizer = client.equalizer();
        equalizer && (*equalizer < 0 || *equalizer > 255)) {
        std::abort();
    }
    (void)client.battery();
    (void)client.devices();
    (void)client.wear();
    (void)client.fitTest();
    return 0;
}
