#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tavelin {

/// The calls this program makes to BlueZ (the Linux Bluetooth daemon) over one D-Bus
/// connection. Every read waits at most `timeout` for its answer, so a stuck daemon cannot
/// hold the main thread for long; connecting a device never waits.
///
/// Object paths are only ever taken from BlueZ's own answers, never built from addresses.
class BlueZBus {
public:
    static constexpr int defaultTimeoutMs = 1000;

    struct Adapter {
        QString path;
        std::optional<QString> address;
        bool powered = false;
    };

    struct Device {
        QString path;
        std::optional<QString> address;
        std::optional<QString> name;
        std::optional<QString> alias;
        bool paired = false;
        bool connected = false;
    };

    /// BlueZ's objects at one moment, or why they could not be read.
    struct Snapshot {
        enum class State {
            read,
            /// No bus, no BlueZ on it, no answer in time, or an answer of the wrong shape.
            unavailable,
            /// The bus's policy refused the call.
            denied,
        };
        State state = State::unavailable;
        /// In object-path order.
        std::vector<Adapter> adapters;
        std::vector<Device> devices;

        /// The adapter the program uses: hci0 when there is one, else the first.
        const Adapter* defaultAdapter() const;
    };

    explicit BlueZBus(QDBusConnection connection, int timeoutMs = defaultTimeoutMs);

    Snapshot snapshot() const;
    /// Asks BlueZ now; false when it cannot tell.
    bool isConnected(const QString& devicePath) const;
    /// Starts connecting the device and returns at once. `done` (may be empty) runs later on
    /// this thread with nothing on success, else the D-Bus error's name.
    void connectDevice(const QString& devicePath,
                       std::function<void(std::optional<QString> error)> done) const;

private:
    QDBusConnection connection_;
    int timeoutMs_;
};

} // namespace tavelin
