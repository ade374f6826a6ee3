#pragma once

#include "Automation/AudioInputDevice.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavelin {

/// The microphone rule's memory for one connection: when the earbuds become the default
/// input, give the input back to the computer's own microphone, at most a few times, and
/// stop for good once the user picks the earbuds again soon after a switch.
class InputGuard {
public:
    using Time = std::chrono::system_clock::time_point;

    /// The earbuds chosen again this soon after a switch is the user's choice.
    static constexpr std::chrono::seconds respectWindow{10};
    static constexpr std::int64_t maxSwitchesPerConnection = 3;

    /// Either nothing, or a switch of the default input to `switchTo`.
    struct Action {
        std::optional<AudioInputDevice> switchTo;

        static Action none() { return {}; }
        static Action switching(AudioInputDevice device) { return Action{std::move(device)}; }
        bool operator==(const Action&) const = default;
    };

    /// Decides on one look at the inputs. A switch is counted here, before it is tried.
    Action decide(bool enabled, bool connected, const QString& earbudsName,
                  const std::optional<AudioInputDevice>& defaultInput,
                  const std::vector<AudioInputDevice>& inputs, Time now);
    /// Forgets the connection's switches and the user's choice.
    void reset();
    /// Takes back the last counted switch, which could not be made.
    void switchFailed();

    /// One name holds the other, ignoring case; a device without a name is never the
    /// earbuds.
    static bool isEarbuds(const AudioInputDevice& device, const QString& earbudsName);

    std::optional<Time> lastSwitchAt() const { return lastSwitchAt_; }
    bool respecting() const { return respecting_; }
    std::int64_t switches() const { return switches_; }

    bool operator==(const InputGuard&) const = default;

private:
    std::optional<Time> lastSwitchAt_;
    bool respecting_ = false;
    std::int64_t switches_ = 0;
};

} // namespace tavelin
