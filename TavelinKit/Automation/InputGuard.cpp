#include "Automation/InputGuard.h"

#include <algorithm>

namespace tavelin {

InputGuard::Action InputGuard::decide(bool enabled, bool connected, const QString& earbudsName,
                                      const std::optional<AudioInputDevice>& defaultInput,
                                      const std::vector<AudioInputDevice>& inputs, Time now) {
    if (!enabled || !connected || earbudsName.isEmpty()) {
        reset();
        return Action::none();
    }
    if (!defaultInput || !isEarbuds(*defaultInput, earbudsName)) {
        return Action::none();
    }
    if (respecting_) {
        return Action::none();
    }
    // A switch time in the future (the clock was set back) does not count as recent.
    if (lastSwitchAt_ && now >= *lastSwitchAt_ && now - *lastSwitchAt_ < respectWindow) {
        respecting_ = true;
        return Action::none();
    }
    if (switches_ >= maxSwitchesPerConnection) {
        return Action::none();
    }
    const auto builtIn = std::find_if(inputs.begin(), inputs.end(), [&](const AudioInputDevice& d) {
        return d.isBuiltIn && !isEarbuds(d, earbudsName);
    });
    if (builtIn == inputs.end()) {
        return Action::none();
    }
    lastSwitchAt_ = now;
    ++switches_;
    return Action::switching(*builtIn);
}

void InputGuard::reset() {
    lastSwitchAt_.reset();
    respecting_ = false;
    switches_ = 0;
}

void InputGuard::switchFailed() {
    lastSwitchAt_.reset();
    switches_ = std::max<std::int64_t>(switches_ - 1, 0);
}

bool InputGuard::isEarbuds(const AudioInputDevice& device, const QString& earbudsName) {
    const QString name = device.name.toLower();
    if (name.isEmpty()) {
        return false;
    }
    const QString earbuds = earbudsName.toLower();
    return name.contains(earbuds) || earbuds.contains(name);
}

} // namespace tavelin
