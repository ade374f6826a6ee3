#pragma once

#include "Automation/AudioInputDevice.h"

#include <functional>
#include <optional>
#include <vector>

namespace tavelin {

/// The computer's audio inputs as the microphone rule sees them. `real()` works on the
/// sound server; tests put their own functions in its place.
struct InputControl {
    /// The current default input; absent when there is none.
    std::function<std::optional<AudioInputDevice>()> defaultInput;
    /// Every device that can record, in the sound server's order.
    std::function<std::vector<AudioInputDevice>()> allInputs;
    /// Asks for the device to become the default input and returns without waiting; `done`
    /// runs later on the caller's thread (or before the return) with true on success.
    std::function<void(const AudioInputDevice&, std::function<void(bool done)>)> setDefaultInput;

    /// The instance on the sound server, made by the platform layer.
    static InputControl real();
};

} // namespace tavelin
