#include "Client/RestoreStep.h"

#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Link/PinchKind.h"
#include "Link/SoundPreference.h"
#include "Link/SpatialAudio.h"
#include "Link/WireEnum.h"
#include "Support/Checked.h"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace tavelin {

namespace {

using Setting = RestoreStep::Setting;

/// A file value differs from the client's when the client has not read it yet or holds
/// another value.
template <typename T> bool differs(const T& file, const std::optional<T>& client) {
    return !client || *client != file;
}

RestoreStep step(Setting setting, int value, std::optional<ANCMode> tag = std::nullopt) {
    RestoreStep s;
    s.setting = setting;
    s.value = value;
    s.tag = tag;
    return s;
}

/// A code the file holds, when it fits the setter's integer; validation has already kept it
/// within the earbuds' tables, so this only guards the mapping.
template <typename E> std::optional<int> codeIn(const std::optional<std::int64_t>& value) {
    if (!value || !fromCode<E>(*value)) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

std::optional<int> gestureCode(std::int64_t value) {
    return checkedCast<std::int8_t>(value) ? std::optional(static_cast<int>(value)) : std::nullopt;
}

std::optional<CustomEqualizer> equalizerOf(const SettingsBackup::Profile& profile) {
    const auto id = checkedCast<int>(profile.id);
    if (!id) {
        return std::nullopt;
    }
    CustomEqualizer out;
    out.id = *id;
    out.name = profile.name;
    for (const std::int64_t gain : profile.gains) {
        const auto g = checkedCast<int>(gain);
        if (!g) {
            return std::nullopt;
        }
        out.gains.push_back(*g);
    }
    return out;
}

struct SwitchField {
    std::optional<bool> SettingsBackup::*field;
    Setting setting;
};
constexpr std::array<SwitchField, 9> switches{{
    {&SettingsBackup::adaptiveVolume, Setting::adaptiveVolume},
    {&SettingsBackup::conversationAwareness, Setting::conversationAwareness},
    {&SettingsBackup::singleEarbudANC, Setting::singleEarbudANC},
    {&SettingsBackup::headControl, Setting::headControl},
    {&SettingsBackup::autoPause, Setting::autoPause},
    {&SettingsBackup::lowLatency, Setting::lowLatency},
    {&SettingsBackup::multiConnect, Setting::multiConnect},
    {&SettingsBackup::caseTone, Setting::caseTone},
    {&SettingsBackup::caseOpeningTone, Setting::caseOpeningTone},
}};

Setting gestureSetting(SettingsBackup::GestureKey key) {
    return static_cast<Setting>(static_cast<int>(Setting::pinchHoldLeft) + static_cast<int>(key));
}

/// The noise-control steps: the levels, then the mode. A level write switches the earbuds
/// to its own mode, so the levels of the other modes go first and those of the target mode
/// last; the mode itself is written only when the last level write did not already end in
/// it.
void planNoiseControl(const SettingsBackup& file, const SettingsBackup& now,
                      std::vector<RestoreStep>& out) {
    std::optional<ANCMode> target = file.ancMode ? fromCode<ANCMode>(*file.ancMode) : std::nullopt;
    if (!target && now.ancMode) {
        target = fromCode<ANCMode>(*now.ancMode);
    }

    std::vector<RestoreStep> levels;
    if (const auto level = codeIn<CancellationLevel>(file.cancellationLevel);
        level && differs<std::int64_t>(*level, now.cancellationLevel)) {
        levels.push_back(step(Setting::cancellationLevel, *level, ANCMode::cancellation));
    }
    if (const auto level = codeIn<AwarenessLevel>(file.awarenessLevel);
        level && differs<std::int64_t>(*level, now.awarenessLevel)) {
        levels.push_back(step(Setting::awarenessLevel, *level, ANCMode::awareness));
    }
    // The intensity belongs to the adaptive level alone; with another level it stays.
    if (file.adaptiveIntensity && file.awarenessLevel == code(AwarenessLevel::adaptive) &&
        differs(*file.adaptiveIntensity, now.adaptiveIntensity)) {
        if (const auto intensity = checkedCast<int>(*file.adaptiveIntensity)) {
            levels.push_back(step(Setting::adaptiveIntensity, *intensity, ANCMode::awareness));
        }
    }
    std::stable_partition(levels.begin(), levels.end(),
                          [&](const RestoreStep& s) { return !target || s.tag != target; });
    out.insert(out.end(), levels.begin(), levels.end());

    if (!target) {
        return;
    }
    const bool alreadyThere = levels.empty()
                                  ? now.ancMode == static_cast<std::int64_t>(code(*target))
                                  : levels.back().tag == target;
    if (!alreadyThere) {
        out.push_back(step(Setting::ancMode, code(*target)));
    }
}

} // namespace

std::variant<std::vector<RestoreStep>, SettingsBackupProblem>
RestoreStep::plan(const SettingsBackup& file, const SettingsBackup& now) {
    std::set<std::int64_t> ids;
    for (const auto* list : {&file.customProfiles, &now.customProfiles}) {
        for (const SettingsBackup::Profile& p : *list) {
            ids.insert(p.id);
        }
    }
    if (ids.size() > static_cast<std::size_t>(CustomEqualizer::maxProfiles)) {
        return SettingsBackupProblem::tooManyProfiles();
    }

    std::vector<RestoreStep> out;
    bool savedProfile = false;
    for (const SettingsBackup::Profile& p : file.customProfiles) {
        const auto same =
            std::find_if(now.customProfiles.begin(), now.customProfiles.end(),
                         [&](const SettingsBackup::Profile& q) {
                             return q.id == p.id && q.name == p.name && q.gains == p.gains;
                         });
        const std::optional<CustomEqualizer> profile = equalizerOf(p);
        if (same != now.customProfiles.end() || !profile) {
            continue;
        }
        RestoreStep s = step(Setting::customProfile, profile->id);
        s.profile = *profile;
        out.push_back(std::move(s));
        savedProfile = true;
    }

    planNoiseControl(file, now, out);

    if (const auto v = codeIn<SpatialAudio>(file.spatialAudio);
        v && differs<std::int64_t>(*v, now.spatialAudio)) {
        out.push_back(step(Setting::spatialAudio, *v));
    }
    if (const auto v = codeIn<SoundPreference>(file.soundPreference);
        v && differs<std::int64_t>(*v, now.soundPreference)) {
        out.push_back(step(Setting::soundPreference, *v));
    }
    for (const SwitchField& f : switches) {
        const std::optional<bool>& value = file.*f.field;
        if (value && differs(*value, now.*f.field)) {
            out.push_back(step(f.setting, *value ? 1 : 0));
        }
    }

    for (const SettingsBackup::Pinch& p : file.pinch) {
        const auto kind = fromCode<PinchKind>(p.kind);
        const auto codeValue = gestureCode(p.code);
        if (!kind || !codeValue) {
            continue;
        }
        const bool same =
            std::any_of(now.pinch.begin(), now.pinch.end(), [&](const SettingsBackup::Pinch& q) {
                return q.kind == p.kind && q.inCall == p.inCall && q.code == p.code;
            });
        if (!same) {
            RestoreStep s = step(Setting::pinch, *codeValue);
            s.slot = PinchSlot{*kind, p.inCall};
            out.push_back(std::move(s));
        }
    }
    for (const SettingsBackup::GestureKeyInfo& g : SettingsBackup::gestureKeys()) {
        const std::optional<std::int64_t>& value = file.*g.field;
        if (!value || !differs(*value, now.*g.field)) {
            continue;
        }
        if (const auto codeValue = gestureCode(*value)) {
            out.push_back(step(gestureSetting(g.key), *codeValue));
        }
    }

    // Saving a profile makes it the active equalizer, so the file's choice is made again
    // after any save.
    if (file.equalizer && (differs(*file.equalizer, now.equalizer) || savedProfile)) {
        if (const auto id = checkedCast<int>(*file.equalizer)) {
            out.push_back(step(Setting::equalizer, *id));
        }
    }
    return out;
}

QString RestoreStep::description() const {
    QString text = name(setting) + QLatin1Char(' ') + QString::number(value);
    if (setting == Setting::pinch) {
        text = QStringLiteral("pinch %1 %2 %3")
                   .arg(code(slot.kind))
                   .arg(slot.inCall ? QStringLiteral("inCall") : QStringLiteral("notInCall"))
                   .arg(value);
    }
    return text;
}

QString name(RestoreStep::Setting setting) {
    static const std::array<const char*, 28> names{
        "customProfile",
        "cancellationLevel",
        "awarenessLevel",
        "adaptiveIntensity",
        "ancMode",
        "spatialAudio",
        "soundPreference",
        "adaptiveVolume",
        "conversationAwareness",
        "singleEarbudANC",
        "headControl",
        "autoPause",
        "lowLatency",
        "multiConnect",
        "caseTone",
        "caseOpeningTone",
        "pinch",
        "pinchHoldLeft",
        "pinchHoldRight",
        "doubleTap",
        "doubleTapInCall",
        "tripleTapLeft",
        "tripleTapRight",
        "holdLeft",
        "holdRight",
        "ancCycle",
        "swipe",
        "equalizer",
    };
    return QString::fromLatin1(names[static_cast<std::size_t>(setting)]);
}

} // namespace tavelin
