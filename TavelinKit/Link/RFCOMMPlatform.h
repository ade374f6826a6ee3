#pragma once

#include "Link/RFCOMMChannel.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tavelin {

/// One service record that a device announces.
struct RFCOMMService {
    /// Absent when the record has no name.
    std::optional<QString> name;
    /// Absent when the record has no readable RFCOMM channel id.
    std::optional<std::uint8_t> channelID;

    bool operator==(const RFCOMMService&) const = default;
};

/// The platform's RFCOMM services for one device: its service records and new channels to it.
class RFCOMMPlatform {
public:
    using ServicesHandler = std::function<void(std::vector<RFCOMMService> services)>;

    virtual ~RFCOMMPlatform() = default;

    /// Looks up the device's service records, in the order the device gives them. Calls
    /// `done` once, possibly before returning; a query that fails gives an empty list. A new
    /// query replaces a running one, whose handler is then never called; so does
    /// `cancelServiceQuery` and the destruction of the platform object.
    virtual void queryServices(ServicesHandler done) = 0;
    virtual void cancelServiceQuery() = 0;
    /// A new, unopened channel to the device.
    virtual std::shared_ptr<RFCOMMChannel> makeChannel() = 0;
};

} // namespace tavelin
