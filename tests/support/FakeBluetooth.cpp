#include "support/FakeBluetooth.h"

#include "Link/BluetoothDirectory.h"
#include "support/EmulatedEarbuds.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace tavelin::test {

namespace {

/// The channel of a device that offers no control service.
class UnreachableTransport final : public ControlTransport {
public:
    void open(int, OpenCompletion completion) override {
        if (completion) {
            completion(TransportError::noChannel());
        }
    }
    std::optional<TransportError> send(ByteView) override { return TransportError::notOpen(); }
    void close() override {}
};

} // namespace

struct FakeBluetooth::Data {
    struct Entry {
        PairedDevice device;
        std::function<std::shared_ptr<ControlTransport>()> makeTransport;
        int connectCalls = 0;
    };

    std::vector<Entry> entries;
    bool connectConnects = true;
    std::optional<ConnectRefusal> connectRefusal;
    int pairedReads = 0;
    BluetoothAccess access{BluetoothAuthorization::allowed, true};
    std::optional<QString> hostAddress;

    Entry* find(const QString& address) {
        const QString wanted = BluetoothDirectory::normalizedAddress(address);
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return BluetoothDirectory::normalizedAddress(entry.device.address) == wanted;
        });
        return found == entries.end() ? nullptr : &*found;
    }
};

FakeBluetooth::FakeBluetooth() : data_(std::make_shared<Data>()) {}

void FakeBluetooth::addDevice(const PairedDevice& device, EmulatedEarbuds* earbuds) {
    Data::Entry entry{device, nullptr, 0};
    if (earbuds) {
        entry.makeTransport = earbuds->transportFactory();
    } else {
        entry.makeTransport = [] { return std::make_shared<UnreachableTransport>(); };
    }
    data_->entries.push_back(std::move(entry));
}

void FakeBluetooth::removeDevice(const QString& address) {
    const QString wanted = BluetoothDirectory::normalizedAddress(address);
    std::erase_if(data_->entries, [&](const Data::Entry& entry) {
        return BluetoothDirectory::normalizedAddress(entry.device.address) == wanted;
    });
}

void FakeBluetooth::setConnected(const QString& address, bool connected) {
    if (Data::Entry* entry = data_->find(address)) {
        entry->device.isConnected = connected;
    }
}

bool FakeBluetooth::isConnected(const QString& address) const {
    const Data::Entry* entry = data_->find(address);
    return entry && entry->device.isConnected;
}

void FakeBluetooth::setConnectConnects(bool connects) {
    data_->connectConnects = connects;
}

void FakeBluetooth::setConnectRefusal(std::optional<ConnectRefusal> refusal) {
    data_->connectRefusal = std::move(refusal);
}

int FakeBluetooth::connectCalls(const QString& address) const {
    const Data::Entry* entry = data_->find(address);
    return entry ? entry->connectCalls : 0;
}

int FakeBluetooth::pairedReads() const {
    return data_->pairedReads;
}

void FakeBluetooth::setAccess(BluetoothAccess access) {
    data_->access = access;
}

void FakeBluetooth::setHostAddress(std::optional<QString> address) {
    data_->hostAddress = std::move(address);
}

BluetoothEnvironment FakeBluetooth::environment() const {
    const std::shared_ptr<Data> data = data_;
    BluetoothEnvironment environment;
    environment.pairedDevices = [data] {
        ++data->pairedReads;
        std::vector<PairedDevice> devices;
        for (const Data::Entry& entry : data->entries) {
            devices.push_back(entry.device);
        }
        return devices;
    };
    environment.link = [data](const QString& address) -> std::optional<BluetoothLink> {
        const Data::Entry* entry = data->find(address);
        if (!entry) {
            return std::nullopt;
        }
        // The link looks its device up at every call: it may have been removed since.
        const QString key = entry->device.address;
        BluetoothLink link;
        link.name = entry->device.name;
        link.isConnected = [data, key] {
            const Data::Entry* current = data->find(key);
            return current && current->device.isConnected;
        };
        link.makeTransport = [data, key]() -> std::shared_ptr<ControlTransport> {
            if (const Data::Entry* current = data->find(key)) {
                return current->makeTransport();
            }
            return std::make_shared<UnreachableTransport>();
        };
        link.connect = [data, key] {
            if (Data::Entry* current = data->find(key)) {
                ++current->connectCalls;
                if (data->connectConnects) {
                    current->device.isConnected = true;
                }
            }
        };
        link.connectReporting = [data,
                                 key](std::function<void(std::optional<ConnectRefusal>)> done) {
            Data::Entry* current = data->find(key);
            if (current == nullptr) {
                done(ConnectRefusal{QStringLiteral("org.bluez.Error.DoesNotExist"),
                                    QStringLiteral("Does Not Exist")});
                return;
            }
            ++current->connectCalls;
            if (data->connectRefusal) {
                done(data->connectRefusal);
                return;
            }
            if (data->connectConnects) {
                current->device.isConnected = true;
            }
            done(std::nullopt);
        };
        return link;
    };
    environment.access = [data] { return data->access; };
    environment.hostAddress = [data] { return data->hostAddress; };
    return environment;
}

} // namespace tavelin::test
