#include "Automation/ComputerPlaybackPause.h"

#include "Automation/ComputerPlayback.h"
#include "Automation/ComputerPlaybackBackend.h"
#include "Records/DiagnosticLog.h"
#include "Records/LogFormat.h"

#include <algorithm>
#include <set>

namespace tavelin::ComputerPlayback {

namespace {

using namespace std::chrono_literals;

/// The earbuds' report is read this often, and this many times, after the key.
constexpr std::chrono::milliseconds settleStep = 100ms;
constexpr int settlePasses = 8;

const QString pauseCategory = QStringLiteral("pause");

bool pausedByName(const QString& bundle, const QStringList& players) {
    const std::optional<QString> p = player(bundle);
    return p && players.contains(*p);
}

/// The given bundles, in order and with repeats, whose player was paused by name.
QStringList bundlesOfPlayers(const QStringList& bundles, const QStringList& players) {
    QStringList out;
    for (const QString& bundle : bundles) {
        if (pausedByName(bundle, players)) {
            out << bundle;
        }
    }
    return out;
}

void appendOnce(QStringList& list, const QString& item) {
    if (!list.contains(item)) {
        list << item;
    }
}

QString byName(const QStringList& players) {
    return QStringLiteral("by name: [") + LogFormat::list(players) + QLatin1Char(']');
}

} // namespace

QCoro::Task<PausedMedia> pause(QStringList bundles, QString deviceName, bool allowKey,
                               std::chrono::milliseconds verifyAfter,
                               EarbudsStreaming earbudsStreaming, PlaybackTiming timing) {
    // A copy: the stored back end may be replaced while this waits.
    const Backend io = backend;
    PausedMedia record;
    record.pausedAt = timing.now();
    std::set<QString> leftAlone;
    bool keyNeeded = false;

    // First pass: by name where possible.
    for (const QString& bundle : bundles) {
        if (const std::optional<QString> p = player(bundle)) {
            const std::optional<bool> playing = co_await io.playerIsPlaying(*p);
            if (playing == false) {
                leftAlone.insert(bundle);
                DiagnosticLog::write(pauseCategory, [&] {
                    return *p + QStringLiteral(" says it is not playing: left alone");
                });
                continue;
            }
            if (co_await io.tell(*p, pauseCommand)) {
                appendOnce(record.players, *p);
            } else {
                keyNeeded = true;
            }
        } else if (bundle == unknownBundle) {
            // No application to send the key to; it could as well start something.
            DiagnosticLog::write(pauseCategory, [] {
                return QStringLiteral("sound from an unknown source: not pressing the key");
            });
        } else {
            keyNeeded = true;
        }
    }

    if (!keyNeeded || !allowKey || !io.isTrusted()) {
        DiagnosticLog::write(pauseCategory, [&] {
            return byName(record.players) + QStringLiteral("; key needed: ") +
                   LogFormat::boolean(keyNeeded) + QStringLiteral(", key allowed: ") +
                   LogFormat::boolean(allowKey) + QStringLiteral(", media key allowed: ") +
                   LogFormat::boolean(io.isTrusted());
        });
        record.bundles = bundlesOfPlayers(bundles, record.players);
        co_return record;
    }

    DiagnosticLog::write(pauseCategory, [&] {
        return byName(record.players) + QStringLiteral("; sending the Play/Pause key");
    });
    io.sendPlayPause();
    co_await timing.sleep(verifyAfter);
    // Give the earbuds' report time to catch up while it still says the sound flows.
    for (int pass = 0; pass < settlePasses; ++pass) {
        if (earbudsStreaming() == true) {
            co_await timing.sleep(settleStep);
        }
    }

    // The sound still flows and nothing new sounds: the key started what had been paused.
    const AudioSnapshot check = io.snapshot(deviceName);
    const bool stillStreaming = earbudsStreaming() == true;
    if (stillStreaming && std::all_of(check.outputs.begin(), check.outputs.end(),
                                      [&](const QString& b) { return bundles.contains(b); })) {
        io.sendPlayPause();
        DiagnosticLog::write(pauseCategory, [] {
            return QStringLiteral(
                "the earbuds still hear sound after the key: it started something that was "
                "paused; pressed it again to undo, nothing paused by key");
        });
        record.byKey = false;
        record.bundles = bundlesOfPlayers(bundles, record.players);
        co_return record;
    }

    // Second look: what plays now that the key has been pressed.
    const QStringList afterList = io.snapshot(deviceName).music();
    const std::set<QString> afterMusic(afterList.begin(), afterList.end());
    const bool wrongApp = std::any_of(afterMusic.begin(), afterMusic.end(), [&](const QString& b) {
        return !bundles.contains(b) && !player(b);
    });
    bool playerHit = false;
    for (const QString& bundle : afterMusic) {
        const std::optional<QString> p = player(bundle);
        if (!p) {
            continue;
        }
        if (leftAlone.contains(bundle)) {
            // It said it was not playing, so the key must have started it.
            const std::optional<bool> playing = co_await io.playerIsPlaying(*p);
            if (playing == true && co_await io.tell(*p, pauseCommand)) {
                playerHit = true;
            }
        } else if (bundles.contains(bundle)) {
            if (co_await io.tell(*p, pauseCommand)) {
                appendOnce(record.players, *p);
            }
        } else if (co_await io.tell(*p, pauseCommand)) {
            playerHit = true;
        }
    }

    if (wrongApp) {
        io.sendPlayPause();
        record.byKey = false;
    } else if (playerHit) {
        record.byKey = false;
    } else {
        record.byKey = std::any_of(bundles.begin(), bundles.end(), [&](const QString& b) {
            return !pausedByName(b, record.players) && !leftAlone.contains(b);
        });
    }
    for (const QString& bundle : bundles) {
        if (pausedByName(bundle, record.players) ||
            (record.byKey && bundle != unknownBundle && !leftAlone.contains(bundle))) {
            record.bundles << bundle;
        }
    }

    // Application identities come from the sound server, where any program names itself.
    DiagnosticLog::write(pauseCategory, [&] {
        return QStringLiteral("after the key: still playing [") +
               LogFormat::outsideList(QStringList(afterMusic.begin(), afterMusic.end())) +
               QStringLiteral("], key went to the wrong app: ") + LogFormat::boolean(wrongApp) +
               QStringLiteral(", paused by key: ") + LogFormat::boolean(record.byKey) +
               QStringLiteral(", ") + byName(record.players);
    });
    co_return record;
}

} // namespace tavelin::ComputerPlayback
