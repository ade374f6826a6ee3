#include "Automation/ComputerPlayback.h"

#include "Settings/SettingsStore.h"

#include <algorithm>

namespace tavelin::ComputerPlayback {

std::function<QStringList()> ignoredApps = &storedIgnoredApps;

std::optional<QString> player(const QString& bundle) {
    for (const QString& candidate : scriptablePlayers) {
        if (bundle == candidate || bundle.startsWith(candidate + QLatin1Char('.'))) {
            return candidate;
        }
    }
    return std::nullopt;
}

QStringList storedIgnoredApps() {
    const QString text = SettingsStore::standard()->stringValue(ignoredAppsKey);
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList addingIgnoredApp(const QString& entry, const QStringList& list) {
    const QString trimmed = entry.trimmed();
    if (trimmed.isEmpty()) {
        return list;
    }
    if (std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); })) {
        return list;
    }
    if (list.contains(trimmed, Qt::CaseInsensitive)) {
        return list;
    }
    QStringList out = list;
    out << trimmed;
    return out;
}

QString describeAudio(const AudioSnapshot& snapshot) {
    const QStringList music = snapshot.music();
    QStringList ignored;
    for (const QString& bundle : snapshot.outputs) {
        if (!music.contains(bundle)) {
            ignored << bundle;
        }
    }
    const QString separator = QStringLiteral(", ");
    return QStringLiteral("output \"") + snapshot.outputName + QStringLiteral("\" (") +
           (snapshot.onEarbuds ? QStringLiteral("earbuds") : QStringLiteral("not the earbuds")) +
           QStringLiteral("), playing [") + music.join(separator) + QStringLiteral("], ignored [") +
           ignored.join(separator) + QStringLiteral("], recording [") +
           snapshot.inputs.join(separator) + QStringLiteral("]");
}

QStringList playingBundles(const QString& deviceName) {
    return realSnapshot(deviceName).music();
}

bool isPlaying(const QString& deviceName) {
    return !playingBundles(deviceName).isEmpty();
}

QString describeAudio(const QString& deviceName) {
    return describeAudio(realSnapshot(deviceName));
}

void requestTrust() {
    (void)isTrusted();
}

void repairAndRequestAccess() {
    // Pressing keys through the display server needs no grant that could be reset.
    requestTrust();
}

} // namespace tavelin::ComputerPlayback
