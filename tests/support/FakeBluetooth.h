#pragma once

#include "Link/BluetoothAccess.h"
#include "Link/BluetoothEnvironment.h"
#include "Link/ConnectRefusal.h"
#include "Link/PairedDevice.h"

#include <QString>

#include <memory>
#include <optional>

namespace tavelin::test {

class EmulatedEarbuds;

/// A Bluetooth environment built from a list of paired devices, for the client's tests.
/// Each device's connection to this computer is set by the test; its link makes
/// transports to emulated earbuds. The environment it hands out shares this object's
/// state, so later changes show through it, and stays usable after this object is gone.
class FakeBluetooth {
public:
    FakeBluetooth();

    /// Adds a paired device at the end of the list. Its link makes transports to
    /// `earbuds` when given; without earbuds, its transports fail to open with
    /// `noChannel` before `open` returns.
    void addDevice(const PairedDevice& device, EmulatedEarbuds* earbuds = nullptr);
    void removeDevice(const QString& address);
    void setConnected(const QString& address, bool connected);
    bool isConnected(const QString& address) const;
    /// Whether a link's `connect` connects the device at once; true unless set.
    void setConnectConnects(bool connects);
    /// The refusal a link's reporting connect gets; none (it connects) unless set.
    void setConnectRefusal(std::optional<ConnectRefusal> refusal);
    /// Calls of `connect` on the links of this device.
    int connectCalls(const QString& address) const;
    /// Reads of the paired list.
    int pairedReads() const;
    /// Allowed with the radio on unless set.
    void setAccess(BluetoothAccess access);
    /// This computer's adapter address; absent unless set.
    void setHostAddress(std::optional<QString> address);

    BluetoothEnvironment environment() const;

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

} // namespace tavelin::test
