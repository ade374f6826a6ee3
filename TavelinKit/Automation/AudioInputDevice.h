#pragma once

#include <QString>

#include <cstdint>

namespace tavelin {

/// One audio device that can record.
struct AudioInputDevice {
    /// The sound server's id of the device.
    std::uint32_t id = 0;
    /// The name people see; empty when it cannot be read.
    QString name;
    /// Part of the computer itself (not Bluetooth, not USB).
    bool isBuiltIn = false;

    bool operator==(const AudioInputDevice&) const = default;
};

} // namespace tavelin
