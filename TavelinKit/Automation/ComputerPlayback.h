#pragma once

#include "Automation/AudioSnapshot.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// The automation's view of the computer's audio and players. Everything here is stateless;
/// the user's ignored applications live only in the settings store.
///
/// The operations marked "platform" are defined by the platform layer (sound server, media
/// players, key events); the rest is plain logic.
namespace tavelin::ComputerPlayback {

/// Applications whose sound is a call, never music, compared as prefixes with case.
inline const QStringList callAppPrefixes = {
    QStringLiteral("com.microsoft.teams"), QStringLiteral("us.zoom"),
    QStringLiteral("com.apple.avconferenced"), QStringLiteral("com.apple.FaceTime"),
    QStringLiteral("com.cisco.webex")};

/// The system's own alert sounds, compared as prefixes with case.
inline const QStringList systemSoundPrefixes = {QStringLiteral("systemsoundserverd"),
                                                QStringLiteral("com.apple.systemsoundserverd")};

/// Settings key of the ignored applications: one identifier or prefix per line.
inline const QString ignoredAppsKey = QStringLiteral("pauseIgnoredApps");

/// The players driven by name; every other application is reached with the Play/Pause key.
inline const QStringList scriptablePlayers = {QStringLiteral("com.apple.Music"),
                                              QStringLiteral("com.spotify.client")};

/// Stands for an application whose identity cannot be read.
inline const QString unknownBundle = QStringLiteral("unknown");

/// The identity under which this program's own streams are reported.
inline const QString ownBundleIdentifier = QStringLiteral("tavelin");

/// The member of `scriptablePlayers` that `bundle` belongs to: the player itself, or an
/// identifier that continues it after a dot.
std::optional<QString> player(const QString& bundle);

/// The ignored entries, read from the settings store on every call unless replaced.
extern std::function<QStringList()> ignoredApps;
/// What `ignoredApps` does by default: the stored text split at line feeds, empty lines
/// dropped, nothing trimmed.
QStringList storedIgnoredApps();

/// `list` with `entry` appended, trimmed; unchanged when the entry is empty, holds white
/// space inside, or is already there in some case.
QStringList addingIgnoredApp(const QString& entry, const QStringList& list);

/// One line for the diagnostic log: output "name" (earbuds), playing [...], ignored [...],
/// recording [...].
QString describeAudio(const AudioSnapshot& snapshot);

/// A fresh look at the audio (platform). Never fails: no answer from the sound server reads
/// as no default output.
AudioSnapshot realSnapshot(const QString& deviceName);

/// The `music` of a fresh snapshot.
QStringList playingBundles(const QString& deviceName);
bool isPlaying(const QString& deviceName);
QString describeAudio(const QString& deviceName);

/// Whether the Play/Pause key can be pressed (platform), asked anew on every call.
bool isTrusted();
/// Presses and releases the Play/Pause key once (platform); reports nothing.
void sendPlayPause();
/// Asks again for the permission to press the key. The desktop has no permission prompt for
/// this: the check is simply made again.
void requestTrust();
/// Repairs the permission and asks again; returns at once.
void repairAndRequestAccess();

} // namespace tavelin::ComputerPlayback
