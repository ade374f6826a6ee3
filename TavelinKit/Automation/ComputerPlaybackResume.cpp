#include "Automation/ComputerPlaybackResume.h"

#include "Automation/ComputerPlayback.h"
#include "Automation/ComputerPlaybackBackend.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <algorithm>
#include <set>

namespace tavelin::ComputerPlayback {

namespace {

using namespace std::chrono_literals;

/// A pause younger than this may still be sounding out; only an older one that plays again
/// was resumed by hand.
constexpr std::chrono::seconds byHandAfter = 12s;
/// The wait between the key and the look at what it started.
constexpr std::chrono::milliseconds checkAfterKey = 1200ms;

const QString resumeCategory = QStringLiteral("resume");

std::set<QString> musicOf(const AudioSnapshot& snapshot) {
    const QStringList music = snapshot.music();
    return {music.begin(), music.end()};
}

// Application identities come from the sound server, where any program names itself.
QString sortedList(const std::set<QString>& items) {
    return LogFormat::outsideList(QStringList(items.begin(), items.end()));
}

} // namespace

QCoro::Task<> resume(PausedMedia record, QString deviceName,
                     std::chrono::system_clock::time_point now, EarbudsStreaming earbudsStreaming,
                     PlaybackTiming timing) {
    // A copy: the stored back end may be replaced while this waits.
    const Backend io = backend;
    for (const QString& p : record.players) {
        (void)co_await io.tell(p, playCommand);
    }
    if (!record.byKey) {
        co_return;
    }

    // What the key has to bring back: the bundles not already resumed by name.
    QStringList keyList;
    for (const QString& bundle : record.bundles) {
        const std::optional<QString> p = player(bundle);
        if (!p || !record.players.contains(*p)) {
            keyList << bundle;
        }
    }
    std::set<QString> common;
    for (const QString& bundle : musicOf(io.snapshot(deviceName))) {
        if (keyList.contains(bundle)) {
            common.insert(bundle);
        }
    }
    if (!common.empty() && common.size() == static_cast<std::size_t>(keyList.size()) &&
        now - record.pausedAt > byHandAfter) {
        DiagnosticLog::write(resumeCategory, [&] {
            return QLatin1Char('[') + sortedList(common) +
                   QStringLiteral("] is already playing again (resumed by hand): did not press "
                                  "the key");
        });
        co_return;
    }
    if (!io.isTrusted()) {
        DiagnosticLog::write(resumeCategory, [] {
            return QStringLiteral("needs the Play/Pause key, but the media key is not allowed");
        });
        co_return;
    }
    // Music already reaches the earbuds: the key would pause it instead.
    const AudioSnapshot current = io.snapshot(deviceName);
    const bool streaming = earbudsStreaming() == true;
    const QStringList currentMusic = current.music();
    if (streaming && !current.outputs.isEmpty() &&
        std::all_of(current.outputs.begin(), current.outputs.end(),
                    [&](const QString& b) { return currentMusic.contains(b); })) {
        DiagnosticLog::write(resumeCategory, [] {
            return QStringLiteral(
                "the earbuds already hear music: something is playing; did not press the key");
        });
        co_return;
    }

    const std::set<QString> before = musicOf(io.snapshot(deviceName));
    io.sendPlayPause();
    co_await timing.sleep(checkAfterKey);
    std::set<QString> extra;
    for (const QString& bundle : musicOf(io.snapshot(deviceName))) {
        if (!before.contains(bundle) && !record.bundles.contains(bundle)) {
            extra.insert(bundle);
        }
    }
    DiagnosticLog::write(resumeCategory, [&] {
        return QStringLiteral("sent the Play/Pause key; started by it, other than what was "
                              "paused: [") +
               sortedList(extra) + QLatin1Char(']');
    });
    if (extra.empty()) {
        co_return;
    }
    bool pressAgain = false;
    for (const QString& bundle : extra) {
        if (const std::optional<QString> p = player(bundle)) {
            if (!co_await io.tell(*p, pauseCommand)) {
                pressAgain = true;
            }
        } else {
            pressAgain = true;
        }
    }
    if (pressAgain) {
        io.sendPlayPause();
    }
    DiagnosticLog::write(resumeCategory, [] {
        return QStringLiteral(
            "the key went to the wrong app; stopped it again, so what was paused stays paused");
    });
}

} // namespace tavelin::ComputerPlayback
