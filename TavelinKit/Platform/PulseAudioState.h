#pragma once

#include "Automation/AudioFacts.h"
#include "Automation/AudioInputDevice.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tavelin {

/// What the sound server has told us, as one value: its default devices, its outputs
/// (sinks) and inputs (sources), and the streams that play and record. The live model keeps
/// one of these up to date from the server's events and hands out copies; everything the
/// program asks of the sound server is answered from such a copy.
struct PulseAudioState {
    struct Sink {
        QByteArray name;
        /// The name people see; empty when the server gives none.
        QString description;
    };

    struct Source {
        QByteArray name;
        QString description;
        QByteArray bus;        // "device.bus"
        QByteArray formFactor; // "device.form_factor"
        /// The monitor of an output: it hears what plays there.
        bool monitor = false;
    };

    struct Stream {
        /// The application it belongs to, as the automation names it; empty when unknown.
        QString identity;
        bool corked = false;
        /// The sink a playback stream plays to, or the source a recording stream reads.
        std::uint32_t device = 0;
    };

    /// False until the server's devices and streams have all been read once after a
    /// connection, and again as soon as the connection is lost: then nothing here counts.
    bool ready = false;
    QByteArray defaultSink;
    QByteArray defaultSource;
    /// By the server's index, which is also the order in which the server lists them.
    std::map<std::uint32_t, Sink> sinks;
    std::map<std::uint32_t, Source> sources;
    std::map<std::uint32_t, Stream> sinkInputs;
    std::map<std::uint32_t, Stream> sourceOutputs;

    /// The audio snapshot's raw material; absent while not `ready`.
    std::optional<ComputerPlayback::AudioFacts> audioFacts() const;
    /// The default sink; absent when there is none, it is unknown, or not `ready`.
    std::optional<Sink> defaultOutput() const;
    /// Every source that is not a monitor, in the server's order.
    std::vector<AudioInputDevice> inputs() const;
    /// The default source, unless there is none or it is a monitor.
    std::optional<AudioInputDevice> defaultInput() const;
    /// The name of the source with this index; empty when there is none (any more).
    QByteArray sourceName(std::uint32_t index) const;

    /// Whether a source with these properties is part of the computer: on its PCI or
    /// platform bus, or said to be internal, and never on Bluetooth or USB.
    static bool isBuiltIn(const QByteArray& bus, const QByteArray& formFactor);
};

} // namespace tavelin
