#include "Client/FreeBudsClient.h"
#include "Client/SettingsBackup.h"

#include <algorithm>

namespace tavelin {

namespace {

template <typename E> std::optional<std::int64_t> backupCodeOf(const std::optional<E>& value) {
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(code(*value));
}

} // namespace

SettingsBackup SettingsBackup::capturing(const FreeBudsClient& client) {
    SettingsBackup b;
    const ANCState& anc = client.anc();
    b.ancMode = backupCodeOf(anc.mode);
    b.cancellationLevel = backupCodeOf(anc.cancellationLevel);
    b.awarenessLevel = backupCodeOf(anc.awarenessLevel);
    b.adaptiveIntensity = anc.adaptiveIntensity;
    b.equalizer = client.equalizer();
    for (const CustomEqualizer& profile : client.customEqualizers()) {
        b.customProfiles.push_back(
            {profile.id, profile.name,
             std::vector<std::int64_t>(profile.gains.begin(), profile.gains.end())});
    }

    // The earbuds may report codes that they would refuse to be given; a file that restores
    // only what they accept leaves those out.
    const GestureSettings& gestures = client.gestures();
    for (const auto& [slot, value] : gestures.pinch) {
        const std::int64_t kind = code(slot.kind);
        if (pinchAllowed(kind, slot.inCall, value)) {
            b.pinch.push_back({kind, slot.inCall, value});
        }
    }
    std::sort(b.pinch.begin(), b.pinch.end(), [](const Pinch& l, const Pinch& r) {
        return std::pair(l.kind, l.inCall) < std::pair(r.kind, r.inCall);
    });
    for (const GestureKeyInfo& g : gestureKeys()) {
        const std::optional<std::int8_t>& value = gestures.*g.clientField;
        if (value && gestureAllowed(g.key, *value)) {
            b.*g.field = *value;
        }
    }

    const ToggleState& toggles = client.toggles();
    b.adaptiveVolume = toggles.adaptiveVolume;
    b.conversationAwareness = toggles.conversationAwareness;
    b.singleEarbudANC = toggles.singleEarbudANC;
    b.headControl = toggles.headControl;
    b.autoPause = client.autoPause();
    b.lowLatency = client.lowLatency();
    b.soundPreference = backupCodeOf(client.soundPreference());
    b.spatialAudio = backupCodeOf(client.spatialAudio());
    b.multiConnect = client.multiConnect();
    b.caseTone = client.caseTone();
    b.caseOpeningTone = client.caseOpeningTone();
    return b;
}

} // namespace tavelin
