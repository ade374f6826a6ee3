#pragma once

#include "Automation/AudioSnapshot.h"
#include "Automation/ComputerPlaybackBackend.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace tavelin::test {

/// Players the tests name, by their identifiers.
inline const QString music = QStringLiteral("com.apple.Music");
inline const QString spotify = QStringLiteral("com.spotify.client");
inline const QString vlc = QStringLiteral("org.videolan.vlc");
inline const QString firefox = QStringLiteral("org.mozilla.firefox");
/// When the tests' pauses happen.
inline const auto pausedTime = std::chrono::system_clock::time_point{} + std::chrono::hours(500000);

/// A computer's audio and players in software, installed as `ComputerPlayback::backend` for the
/// fake's life (the previous back end comes back afterwards). Every call is written to
/// `calls` in order: "snapshot", "key", "state <player>", "tell <player> <command>".
class FakePlaybackBackend {
public:
    static inline const QString earbudsName = QStringLiteral("HUAWEI FreeBuds Pro 3");

    FakePlaybackBackend();
    ~FakePlaybackBackend();
    FakePlaybackBackend(const FakePlaybackBackend&) = delete;
    FakePlaybackBackend& operator=(const FakePlaybackBackend&) = delete;

    /// A look at audio that goes to the earbuds, with these applications playing and
    /// recording.
    static ComputerPlayback::AudioSnapshot onEarbuds(QStringList outputs, QStringList inputs = {});

    /// What the next snapshots show, one each, before `current` is shown again.
    std::deque<ComputerPlayback::AudioSnapshot> script;
    /// What a snapshot shows when `script` is empty.
    ComputerPlayback::AudioSnapshot current = onEarbuds({});
    bool trusted = true;
    /// A player's answer to the state query; a player not listed is not running.
    std::map<QString, std::optional<bool>> playerPlays;
    /// Players whose commands fail; every other command succeeds.
    std::map<QString, bool> commandFails;
    /// Runs after each key press, after it was written down; may change `current`.
    std::function<void()> onKey;
    /// Runs after each successful command; by default "pause" and "play" set the player's
    /// state and take it out of or put it into `current.outputs`.
    std::function<void(const QString& player, const QString& command)> onCommand;

    QStringList calls;
    int keyPresses() const { return static_cast<int>(calls.count(QStringLiteral("key"))); }

    /// The fake's snapshot, for the client's own looks at the audio.
    ComputerPlayback::AudioSnapshot snapshot(const QString& deviceName);

private:
    QCoro::Task<bool> tell(QString player, QString command);
    QCoro::Task<std::optional<bool>> playerIsPlaying(QString player);
    void applyCommand(const QString& player, const QString& command);

    ComputerPlayback::Backend saved_;
};

} // namespace tavelin::test
