#pragma once

#include "Client/HotKeySpec.h"

#include <functional>

namespace tavelin {

/// What registers a global hot key with the windowing system: one combination at a time,
/// and one action for every press of it.
class HotKeyBackend {
public:
    virtual ~HotKeyBackend() = default;

    /// Sets the action each press of the grabbed combination runs.
    virtual void listen(std::function<void()> onPress) = 0;
    /// Grabs the combination; false when the system refuses it.
    virtual bool grab(const HotKeySpec& spec) = 0;
    /// Lets go of the grabbed combination.
    virtual void ungrab() = 0;
};

} // namespace tavelin
