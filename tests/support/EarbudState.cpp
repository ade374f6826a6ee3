#include "support/EarbudState.h"

#include "Link/GestureCode.h"

namespace tavelin::test {

BatteryState EarbudState::defaultBattery() {
    BatteryState battery;
    battery.global = 80;
    battery.left = 80;
    battery.right = 76;
    battery.caseLevel = 55;
    return battery;
}

ANCState EarbudState::defaultANC() {
    ANCState anc;
    anc.mode = ANCMode::cancellation;
    anc.cancellationLevel = CancellationLevel::normal;
    anc.awarenessLevel = AwarenessLevel::normal;
    anc.adaptiveIntensity = 5;
    return anc;
}

DeviceInfo EarbudState::defaultInfo() {
    DeviceInfo info;
    info.model = QStringLiteral("FreeBuds Pro 3");
    info.submodel = QStringLiteral("T0018");
    info.firmware = QStringLiteral("1.0.0.130");
    info.hardware = QStringLiteral("VER.B");
    info.serial = QStringLiteral("ABCD1234567890");
    return info;
}

ToggleState EarbudState::defaultToggles() {
    ToggleState toggles;
    toggles.adaptiveVolume = false;
    toggles.conversationAwareness = false;
    toggles.singleEarbudANC = false;
    toggles.headControl = false;
    return toggles;
}

GestureSettings EarbudState::defaultGestures() {
    using namespace GestureCode;
    GestureSettings gestures;
    gestures.pinch = {
        {{PinchKind::once, false}, playPause},       {{PinchKind::twice, false}, nextTrack},
        {{PinchKind::thrice, false}, previousTrack}, {{PinchKind::once, true}, answerCall},
        {{PinchKind::twice, true}, rejectCall},
    };
    gestures.pinchHoldLeft = holdNoiseControl;
    gestures.pinchHoldRight = holdNoiseControl;
    gestures.doubleTap = tapPlayPause;
    gestures.doubleTapInCall = tapAnswerCall;
    gestures.tripleTapLeft = tapPrevious;
    gestures.tripleTapRight = tapNext;
    gestures.holdLeft = pressNoiseControl;
    gestures.holdRight = pressNoiseControl;
    gestures.ancCycle = ancCycles[0];
    gestures.swipe = swipeVolume;
    return gestures;
}

std::vector<ConnectedDevice> EarbudState::defaultDevices() {
    ConnectedDevice phone;
    phone.id = QStringLiteral("665544332211");
    phone.name = QStringLiteral("Phone");
    phone.kind = DeviceKind::phone;
    phone.isConnected = true;
    phone.audioPriority = true;
    return {phone};
}

} // namespace tavelin::test
