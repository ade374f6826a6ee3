#include "Automation/AudioSnapshot.h"

#include "Automation/ComputerPlayback.h"

#include <algorithm>

namespace tavelin::ComputerPlayback {

namespace {

QStringList sortedUnique(QStringList list) {
    // QString's ordering compares UTF-16 code units: upper case before lower case.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

bool startsWithAny(const QString& bundle, const QStringList& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const QString& prefix) { return bundle.startsWith(prefix); });
}

bool isIgnored(const QString& bundle) {
    const QString lower = bundle.toLower();
    const QStringList entries = ignoredApps ? ignoredApps() : QStringList{};
    return std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
        return !entry.isEmpty() && lower.startsWith(entry.toLower());
    });
}

} // namespace

bool AudioSnapshot::outputIsEarbuds(const QString& outputName, const QString& deviceName) {
    if (outputName.isEmpty() || deviceName.isEmpty()) {
        return false;
    }
    const QString output = outputName.toLower();
    const QString device = deviceName.toLower();
    return output.contains(device) || device.contains(output);
}

AudioSnapshot AudioSnapshot::from(const AudioFacts& facts, const QString& deviceName) {
    AudioSnapshot snapshot;
    if (!facts.defaultOutput) {
        snapshot.outputName = QStringLiteral("none");
        return snapshot;
    }
    snapshot.outputName = *facts.defaultOutput;
    if (!outputIsEarbuds(snapshot.outputName, deviceName)) {
        return snapshot;
    }
    snapshot.onEarbuds = true;

    QStringList outputs;
    for (const AudioStream& stream : facts.playback) {
        if (!stream.corked) {
            outputs << (stream.identity.isEmpty() ? unknownBundle : stream.identity);
        }
    }
    QStringList inputs;
    for (const AudioStream& stream : facts.recording) {
        // A level meter on an output's monitor hears what plays; it records nothing.
        if (!stream.corked && !stream.fromMonitor && !stream.identity.isEmpty()) {
            inputs << stream.identity;
        }
    }
    snapshot.outputs = sortedUnique(std::move(outputs));
    snapshot.inputs = sortedUnique(std::move(inputs));
    return snapshot;
}

QStringList AudioSnapshot::music() const {
    QStringList result;
    for (const QString& bundle : outputs) {
        if (isIgnored(bundle)) {
            continue;
        }
        if (bundle == ownBundleIdentifier) {
            continue;
        }
        if (startsWithAny(bundle, callAppPrefixes) || startsWithAny(bundle, systemSoundPrefixes)) {
            continue;
        }
        // An application that records while it plays is in a call.
        if (inputs.contains(bundle)) {
            continue;
        }
        result << bundle;
    }
    return result;
}

} // namespace tavelin::ComputerPlayback
