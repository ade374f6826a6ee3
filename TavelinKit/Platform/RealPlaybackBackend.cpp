// The real back end of the automation: the sound server for the audio, MPRIS on the session
// bus for the players, XTest for the Play/Pause key.

#include "Automation/ComputerPlayback.h"
#include "Automation/ComputerPlaybackBackend.h"
#include "Platform/MPRISPlayers.h"
#include "Platform/XTestMediaKey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>

namespace tavelin::ComputerPlayback {

namespace {

// Made on first use on the main thread; it goes away with the application object.
MPRISPlayers& sessionPlayers() {
    static QPointer<MPRISPlayers> players;
    if (players.isNull()) {
        players = new MPRISPlayers(QDBusConnection::sessionBus(), QCoreApplication::instance());
    }
    return *players;
}

} // namespace

bool isTrusted() {
    XTestMediaKey* keys = XTestMediaKey::shared();
    return keys != nullptr && keys->isAvailable();
}

void sendPlayPause() {
    if (XTestMediaKey* keys = XTestMediaKey::shared()) {
        (void)keys->sendPlayPause();
    }
}

Backend realBackend() {
    Backend real;
    real.isTrusted = &isTrusted;
    real.snapshot = &realSnapshot;
    real.tell = [](QString bundle, QString command) {
        return sessionPlayers().tell(std::move(bundle), std::move(command));
    };
    real.sendPlayPause = &sendPlayPause;
    real.playerIsPlaying = [](QString bundle) {
        return sessionPlayers().playerIsPlaying(std::move(bundle));
    };
    return real;
}

Backend backend = realBackend();

} // namespace tavelin::ComputerPlayback
