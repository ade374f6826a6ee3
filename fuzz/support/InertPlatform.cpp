// The platform's real instances, inert: the fuzz targets drive the core and talk to no
// sound server, media player or X server.
#include "Automation/ComputerPlayback.h"
#include "Automation/ComputerPlaybackBackend.h"
#include "Automation/InputControl.h"
#include "Client/TonePlayer.h"

namespace tavelin {

namespace ComputerPlayback {

AudioSnapshot realSnapshot(const QString& deviceName) {
    return AudioSnapshot::from({}, deviceName);
}

bool isTrusted() {
    return false;
}

void sendPlayPause() {}

Backend realBackend() {
    Backend inert;
    inert.isTrusted = &isTrusted;
    inert.snapshot = &realSnapshot;
    inert.tell = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
    inert.sendPlayPause = &sendPlayPause;
    inert.playerIsPlaying = [](QString) -> QCoro::Task<std::optional<bool>> {
        co_return std::nullopt;
    };
    return inert;
}

Backend backend = realBackend();

} // namespace ComputerPlayback

InputControl InputControl::real() {
    InputControl control;
    control.defaultInput = [] { return std::optional<AudioInputDevice>(); };
    control.allInputs = [] { return std::vector<AudioInputDevice>{}; };
    control.setDefaultInput = [](const AudioInputDevice&, std::function<void(bool)> done) {
        done(false);
    };
    return control;
}

TonePlayer TonePlayer::real() {
    TonePlayer player;
    player.play = [](TonePlayer::Sound, TonePlayer::Failed) { return std::optional<QString>(); };
    player.setVolume = [](float) {};
    player.stop = [] {};
    return player;
}

} // namespace tavelin
