#include "Platform/PulseAudioState.h"

namespace tavelin {

namespace {

AudioInputDevice deviceOf(std::uint32_t index, const PulseAudioState::Source& source) {
    return AudioInputDevice{index, source.description,
                            PulseAudioState::isBuiltIn(source.bus, source.formFactor)};
}

} // namespace

std::optional<ComputerPlayback::AudioFacts> PulseAudioState::audioFacts() const {
    if (!ready) {
        return std::nullopt;
    }
    ComputerPlayback::AudioFacts facts;
    if (const std::optional<Sink> sink = defaultOutput()) {
        facts.defaultOutput = sink->description;
    }
    for (const auto& [index, stream] : sinkInputs) {
        facts.playback.push_back(
            ComputerPlayback::AudioStream{stream.identity, stream.corked, false});
    }
    for (const auto& [index, stream] : sourceOutputs) {
        const auto source = sources.find(stream.device);
        const bool fromMonitor = source != sources.end() && source->second.monitor;
        facts.recording.push_back(
            ComputerPlayback::AudioStream{stream.identity, stream.corked, fromMonitor});
    }
    return facts;
}

std::optional<PulseAudioState::Sink> PulseAudioState::defaultOutput() const {
    if (!ready || defaultSink.isEmpty()) {
        return std::nullopt;
    }
    // A default that names no existing sink is no default output.
    for (const auto& [index, sink] : sinks) {
        if (sink.name == defaultSink) {
            return sink;
        }
    }
    return std::nullopt;
}

std::vector<AudioInputDevice> PulseAudioState::inputs() const {
    std::vector<AudioInputDevice> devices;
    if (!ready) {
        return devices;
    }
    for (const auto& [index, source] : sources) {
        if (!source.monitor) {
            devices.push_back(deviceOf(index, source));
        }
    }
    return devices;
}

std::optional<AudioInputDevice> PulseAudioState::defaultInput() const {
    if (!ready || defaultSource.isEmpty()) {
        return std::nullopt;
    }
    for (const auto& [index, source] : sources) {
        if (source.name == defaultSource) {
            // An output's monitor hears what plays; it is no microphone to give back or
            // take away.
            if (source.monitor) {
                return std::nullopt;
            }
            return deviceOf(index, source);
        }
    }
    return std::nullopt;
}

QByteArray PulseAudioState::sourceName(std::uint32_t index) const {
    const auto source = sources.find(index);
    return source != sources.end() ? source->second.name : QByteArray();
}

bool PulseAudioState::isBuiltIn(const QByteArray& bus, const QByteArray& formFactor) {
    if (bus == "bluetooth" || bus == "usb") {
        return false;
    }
    return bus == "pci" || bus == "platform" || formFactor == "internal";
}

} // namespace tavelin
