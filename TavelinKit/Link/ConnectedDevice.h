#pragma once

#include "Link/Bytes.h"
#include "Link/DeviceKind.h"

#include <QObject>
#include <QString>

namespace tavelin {

/// One host (phone, computer or other device) that the earbuds know for multi-connection.
struct ConnectedDevice {
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(bool isConnected MEMBER isConnected)
    Q_PROPERTY(bool audioPriority MEMBER audioPriority)
    Q_PROPERTY(bool voicePriority MEMBER voicePriority)
    Q_PROPERTY(bool isThisComputer MEMBER isThisComputer)
    Q_PROPERTY(bool isPlaying MEMBER isPlaying)

public:
    /// The host's 6-byte Bluetooth address as 12 lower-case hex digits, in the order the
    /// earbuds send the bytes; identifies the record.
    QString id;
    /// The host's name as the earbuds report it.
    QString name;
    DeviceKind kind = DeviceKind::other;
    /// Connected to the earbuds now.
    bool isConnected = false;
    bool audioPriority = false;
    /// Has priority for voice messages.
    bool voicePriority = false;
    /// The host is this computer.
    bool isThisComputer = false;
    /// Plays audio through the earbuds.
    bool isPlaying = false;

    /// The address bytes back from `id`, for the commands that name a host: the id is read
    /// two characters at a time; a pair that is not a hex byte is skipped and a last single
    /// character is ignored.
    Bytes address() const;

    QString kindName() const { return tavelin::name(kind); }

    bool operator==(const ConnectedDevice&) const = default;
};

} // namespace tavelin
