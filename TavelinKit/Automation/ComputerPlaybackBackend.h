#pragma once

#include "Automation/AudioSnapshot.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavelin::ComputerPlayback {

/// The five ways in which pause and resume reach the computer. `backend` holds the real
/// ones; tests put their own in its place.
struct Backend {
    /// Whether the Play/Pause key can be pressed.
    std::function<bool()> isTrusted;
    /// A fresh look at the audio for the earbuds of this name.
    std::function<AudioSnapshot(const QString& deviceName)> snapshot;
    /// Sends a command ("pause", "play") to a player by its identifier; true when it ran.
    /// Starts and ends on the main thread.
    std::function<QCoro::Task<bool>(QString bundle, QString command)> tell;
    /// Presses and releases the Play/Pause key once.
    std::function<void()> sendPlayPause;
    /// Whether the player says it plays; absent when it is not running or gives no answer.
    /// Starts and ends on the main thread.
    std::function<QCoro::Task<std::optional<bool>>(QString bundle)> playerIsPlaying;
};

/// The commands `tell` sends.
inline const QString playCommand = QStringLiteral("play");
inline const QString pauseCommand = QStringLiteral("pause");

/// The real back end, made by the platform layer.
Backend realBackend();

/// The back end that pause and resume use; starts as `realBackend()`.
extern Backend backend;

} // namespace tavelin::ComputerPlayback
