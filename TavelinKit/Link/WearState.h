#pragma once

#include <QObject>

namespace tavelin {

struct HuaweiPacket;

/// Where each earbud is.
struct WearState {
    Q_GADGET
    Q_PROPERTY(bool leftInEar MEMBER leftInEar)
    Q_PROPERTY(bool rightInEar MEMBER rightInEar)
    Q_PROPERTY(bool leftInCase MEMBER leftInCase)
    Q_PROPERTY(bool rightInCase MEMBER rightInCase)
    Q_PROPERTY(bool anyInEar READ anyInEar)
    Q_PROPERTY(bool bothInEar READ bothInEar)

public:
    bool leftInEar = false;
    bool rightInEar = false;
    bool leftInCase = false;
    bool rightInCase = false;

    bool anyInEar() const { return leftInEar || rightInEar; }
    bool bothInEar() const { return leftInEar && rightInEar; }

    /// Takes items 1 to 4 (left in ear, right in ear, left in case, right in case) from a
    /// wear answer or report. An item that is missing or not exactly one byte leaves its
    /// flag as it was; the byte 1 means true and any other byte false. The command id plays
    /// no part.
    void update(const HuaweiPacket& packet);

    bool operator==(const WearState&) const = default;
};

} // namespace tavelin
