#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tavelin::ComputerPlayback {

/// One stream as the sound server reports it, before any rule is applied.
struct AudioStream {
    /// The application the stream belongs to; empty when the server gives no identity.
    QString identity;
    /// A corked stream is paused: it keeps its place on the device but moves no sound.
    bool corked = false;
    /// The stream reads the monitor of an output (a level meter), not a microphone.
    bool fromMonitor = false;
};

/// What the sound server says at one moment: the raw material of an `AudioSnapshot`.
struct AudioFacts {
    /// The default output's name; absent when there is no default output, empty when its
    /// name cannot be read.
    std::optional<QString> defaultOutput;
    /// Streams that play to some output.
    std::vector<AudioStream> playback;
    /// Streams that record from some input.
    std::vector<AudioStream> recording;
};

} // namespace tavelin::ComputerPlayback
