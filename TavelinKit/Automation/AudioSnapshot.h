#pragma once

#include "Automation/AudioFacts.h"

#include <QString>
#include <QStringList>

namespace tavelin::ComputerPlayback {

/// One look at the computer's audio: the default output, whether it is the earbuds, and the
/// applications that play and record. Both lists stay empty unless the output is the earbuds.
struct AudioSnapshot {
    /// "none" when there is no default output; empty when its name cannot be read.
    QString outputName;
    bool onEarbuds = false;
    /// Applications running audio output, each once, sorted by character code; "unknown"
    /// stands for a stream without an identity.
    QStringList outputs;
    /// Applications recording, each once, sorted; streams without an identity are left out.
    QStringList inputs;

    /// The `outputs` that an automatic pause may stop, in their order: not ignored by the
    /// user, not this program, not a call or system-sound application, not recording too.
    QStringList music() const;

    /// Applies the rules to what the sound server reported.
    static AudioSnapshot from(const AudioFacts& facts, const QString& deviceName);

    /// Whether an output of this name is the earbuds called `deviceName`: one name holds the
    /// other, ignoring case. A name that is empty on either side never matches.
    static bool outputIsEarbuds(const QString& outputName, const QString& deviceName);

    bool operator==(const AudioSnapshot&) const = default;
};

} // namespace tavelin::ComputerPlayback
