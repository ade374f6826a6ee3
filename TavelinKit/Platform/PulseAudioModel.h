#pragma once

#include "Automation/AudioSnapshot.h"
#include "Automation/InputControl.h"
#include "Platform/PulseAudioState.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavelin {

class PulseAudioWorker;

/// The computer's audio as the sound server (PulseAudio, or PipeWire's PulseAudio service)
/// reports it, kept current from the server's own change events on a thread of its own.
/// Every read answers at once from the last state the server sent; while no server is
/// connected (none there, or one that never answers) the model holds no facts. A lost
/// server is looked for again until it comes back. The program makes one and shares it
/// with the automation's seams through `setShared`.
///
/// A server that stops answering after it was connected keeps its last known state until
/// the connection breaks, as a slow peer should.
class PulseAudioModel : public QObject {
    Q_OBJECT

public:
    /// `server` is a server address such as "unix:/run/user/1000/pulse/native"; empty means
    /// the user's usual server. Connects in the background at once.
    explicit PulseAudioModel(QByteArray server = {}, QObject* parent = nullptr);
    ~PulseAudioModel() override;

    /// A copy of what the model knows now; not `ready` while no server is connected.
    std::shared_ptr<const PulseAudioState> state() const;

    /// The audio snapshot for the earbuds of this name; no facts read as no default output.
    ComputerPlayback::AudioSnapshot snapshot(const QString& deviceName) const;
    /// The default output's sink name when that output is the earbuds of this name: where
    /// a sound for the earbuds is to be played. Absent otherwise or without a server.
    std::optional<QByteArray> earbudsSink(const QString& deviceName) const;

    std::optional<AudioInputDevice> defaultInput() const;
    std::vector<AudioInputDevice> allInputs() const;
    /// Asks the server to make the device the default input and returns at once; `done`
    /// runs later on this object's thread with the server's answer (false when the device
    /// is not known, there is no server, or the connection is lost first).
    void setDefaultInput(const AudioInputDevice& device, std::function<void(bool)> done);

    /// The microphone rule's view of the inputs, through this model.
    InputControl inputControl();

    /// The model the seams use; none until the program sets one (then the seams read as a
    /// computer without a sound server). The model must outlive its use there.
    static PulseAudioModel* shared();
    static void setShared(PulseAudioModel* model);

private:
    std::unique_ptr<PulseAudioWorker> worker_;
};

} // namespace tavelin
