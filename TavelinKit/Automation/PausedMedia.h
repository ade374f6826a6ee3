#pragma once

#include <QStringList>

#include <chrono>

namespace tavelin::ComputerPlayback {

/// What one automatic pause stopped, so that a resume starts exactly that again.
struct PausedMedia {
    /// Players stopped by name, each once, in the order they were stopped.
    QStringList players;
    /// The Play/Pause key was pressed and, after the checks, still counts as having paused.
    bool byKey = false;
    /// The applications, from the list the pause was given and in its order, that the
    /// pause counts as stopped.
    QStringList bundles;
    /// When the pause began.
    std::chrono::system_clock::time_point pausedAt;

    /// Nothing was paused by name and the key did not count. `bundles` and `pausedAt` play
    /// no part.
    bool isEmpty() const { return players.isEmpty() && !byKey; }

    bool operator==(const PausedMedia&) const = default;
};

} // namespace tavelin::ComputerPlayback
