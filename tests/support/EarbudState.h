#pragma once

#include "Link/ANCState.h"
#include "Link/BatteryState.h"
#include "Link/Bytes.h"
#include "Link/ConnectedDevice.h"
#include "Link/CustomEqualizer.h"
#include "Link/DeviceInfo.h"
#include "Link/GestureSettings.h"
#include "Link/Side.h"
#include "Link/SoundPreference.h"
#include "Link/SpatialAudio.h"
#include "Link/ToggleState.h"
#include "Link/WearState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavelin::test {

/// Everything emulated earbuds remember. Answers are built from it and writes change it; a
/// test may set any field before or between exchanges. A field that is absent is left out
/// of the answers that would carry it, as earbuds without that setting would do.
struct EarbudState {
    BatteryState battery = defaultBattery();
    ANCState anc = defaultANC();
    DeviceInfo info = defaultInfo();

    bool autoPause = false;
    bool lowLatency = false;
    std::optional<SoundPreference> soundPreference = SoundPreference::connectivity;
    std::optional<SpatialAudio> spatialAudio = SpatialAudio::off;
    /// An absent switch is answered with its feature code alone, without a value.
    ToggleState toggles = defaultToggles();

    /// The active equalizer id: a preset code or a custom profile's id.
    std::optional<int> equalizer = 17;
    std::vector<int> offeredPresets{17, 5, 9, 2, 13, 15, 14, 16};
    std::vector<CustomEqualizer> customEqualizers;
    /// The profile of the last preview write, kept to show what the earbuds play now.
    std::optional<CustomEqualizer> lastPreview;

    bool multiConnect = true;
    bool caseTone = true;
    /// When false, tone writes are acknowledged but change nothing.
    bool caseToneChangeable = true;
    /// The case-options block; byte 1 is the case-opening tone.
    Bytes caseOptions{0x01, 0x01, 0x00};

    GestureSettings gestures = defaultGestures();
    WearState wear;
    /// The hosts the earbuds know, in their order; `isThisComputer` plays no part here.
    std::vector<ConnectedDevice> devices = defaultDevices();
    /// The id of the host the control channel comes from (the computer under test), when it
    /// is one of `devices`: a channel can only open over its Bluetooth link, so an open
    /// channel lists it as connected.
    std::optional<QString> channelHost;

    /// The earbud that plays the find sound, if any.
    std::optional<Side> sounding;

    /// The ear-tip measurement runs: from its start command to the query that follows a
    /// result.
    bool measuringFit = false;
    /// The result codes the earbuds report, in order, when asked for the status of a
    /// running measurement (0/1 left good/adjust, 2/3 right, 4 too noisy).
    std::vector<std::uint8_t> fitResults;

    static BatteryState defaultBattery();
    static ANCState defaultANC();
    static DeviceInfo defaultInfo();
    static ToggleState defaultToggles();
    static GestureSettings defaultGestures();
    static std::vector<ConnectedDevice> defaultDevices();
};

} // namespace tavelin::test
