#pragma once

#include "Client/SettingsBackup.h"
#include "Link/ANCMode.h"
#include "Link/CustomEqualizer.h"
#include "Link/PinchSlot.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tavelin {

/// One write of a restore: the setting whose setter runs, with the value fixed when the
/// step was planned. The restore runs its steps in order, a pause apart, through the same
/// setters a change by hand uses.
struct RestoreStep {
    /// The setter, named after the file key it restores.
    enum class Setting {
        customProfile,
        cancellationLevel,
        awarenessLevel,
        adaptiveIntensity,
        ancMode,
        spatialAudio,
        soundPreference,
        adaptiveVolume,
        conversationAwareness,
        singleEarbudANC,
        headControl,
        autoPause,
        lowLatency,
        multiConnect,
        caseTone,
        caseOpeningTone,
        pinch,
        pinchHoldLeft,
        pinchHoldRight,
        doubleTap,
        doubleTapInCall,
        tripleTapLeft,
        tripleTapRight,
        holdLeft,
        holdRight,
        ancCycle,
        swipe,
        equalizer,
    };

    Setting setting = Setting::ancMode;
    /// The code, number or id to set; 1 or 0 for a switch.
    int value = 0;
    /// For `pinch`: the slot.
    PinchSlot slot;
    /// For `customProfile`: the profile to save.
    CustomEqualizer profile;
    /// For a noise-control level: the mode its write switches the earbuds to.
    std::optional<ANCMode> tag;

    /// The writes that bring the earbuds from `current` (captured from the client) to
    /// `file`, in the order they must be made; only settings the file holds and that differ
    /// (or were not read yet) are written. `tooManyProfiles` when the earbuds would end up
    /// with more than five profiles: those they keep and those the file adds.
    static std::variant<std::vector<RestoreStep>, SettingsBackupProblem>
    plan(const SettingsBackup& file, const SettingsBackup& current);

    /// "cancellationLevel 2", "pinch 1 inCall 1", "customProfile 100": for test output.
    QString description() const;

    bool operator==(const RestoreStep&) const = default;
};

QString name(RestoreStep::Setting setting);

} // namespace tavelin
