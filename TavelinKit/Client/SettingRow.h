#pragma once

#include "Link/HuaweiPacket.h"
#include "Link/PinchSlot.h"
#include "Link/Side.h"

#include <functional>
#include <optional>

namespace tavelin {

class FreeBudsClient;

/// The earbud settings that a setter changes by writing one value and reading it back;
/// each is one row of the client's setter table.
enum class EarbudSetting {
    ancMode,
    cancellationLevel,
    awarenessLevel,
    adaptiveIntensity,
    spatialAudio,
    adaptiveVolume,
    conversationAwareness,
    singleEarbudANC,
    headControl,
    equalizer,
    autoPause,
    lowLatency,
    soundPreference,
    caseTone,
    caseOpeningTone,
    pinch,
    pinchHold,
    doubleTap,
    doubleTapInCall,
    tripleTap,
    hold,
    ancCycle,
    swipe,
};

/// Which instance of a setting a change is for: the earbud of a per-side gesture, the slot
/// of a pinch. Settings that have one instance ignore it.
struct SettingTarget {
    Side side = Side::left;
    PinchSlot slot;
};

/// How a setter takes its value back when the earbuds do not confirm it.
enum class RevertRule {
    /// Only while the setting still shows the value the setter published: an answer of the
    /// earbuds or a later setter that changed it meanwhile is left alone.
    conditional,
    /// Whatever the setting shows now.
    unconditional,
};

/// One row of the setter table. Values travel as their wire codes (a switch as 1 or 0, a
/// gesture as its signed code, the equalizer as its id), so one row type serves every
/// setting; an absent code means "not read yet".
struct SettingRow {
    using Code = std::optional<int>;

    EarbudSetting setting;
    /// The published value.
    std::function<Code(const FreeBudsClient&, const SettingTarget&)> read;
    /// Publishes a value (the whole record when the setting is a field of one).
    std::function<void(FreeBudsClient&, const SettingTarget&, Code)> publish;
    /// The write, built after the value has been published.
    std::function<HuaweiPacket(const FreeBudsClient&, const SettingTarget&, int value)> write;
    /// Whether the write is a request whose acknowledgement is awaited, or is sent as it is
    /// and followed by a short pause.
    bool awaitAck = false;
    std::function<HuaweiPacket(const SettingTarget&)> readBack;
    RevertRule revert = RevertRule::conditional;
};

} // namespace tavelin
