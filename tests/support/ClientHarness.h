#pragma once

#include "Client/FreeBudsClient.h"
#include "Records/DiagnosticLog.h"
#include "Records/LocalData.h"
#include "Settings/MemorySettingsStore.h"
#include "support/EmulatedEarbuds.h"
#include "support/FakeBluetooth.h"
#include "support/LogLines.h"
#include "support/RecordingTonePlayer.h"
#include "support/VirtualClock.h"

#include <QTemporaryDir>

#include <memory>

namespace tavelin::test {

/// A client wired to emulated earbuds, fake Bluetooth, a virtual clock, an in-memory
/// settings store and a private data folder. The earbuds are paired and linked but the
/// client is not started.
class ClientHarness {
public:
    static inline const QString address = QStringLiteral("AA:BB:CC:DD:EE:01");

    ClientHarness() : earbuds(clock), tone(clock) {
        settings = std::make_shared<MemorySettingsStore>();
        SettingsStore::setStandard(settings);
        LocalData::setDirectoryOverride(folder.path().toStdString() + "/data");
        DiagnosticLog::setDirectoryOverride(folder.path().toStdString() + "/logs");
        bluetooth.addDevice(PairedDevice{address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true},
                            &earbuds);
        bluetooth.setConnected(address, true);
    }

    ~ClientHarness() {
        client.reset();
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        LocalData::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }

    FreeBudsClient& make() { return make(bluetooth.environment()); }
    /// The same on another Bluetooth environment.
    FreeBudsClient& make(BluetoothEnvironment environment) {
        FreeBudsClient::Services services;
        services.clock = &clock;
        services.settings = settings;
        services.drainEventLoop = [](Clock::Duration) {};
        // Tests never play on the real sound server.
        services.tonePlayer = tone.player();
        services.updates = updates;
        services.canControlPlayback = canControlPlayback;
        client = std::make_unique<FreeBudsClient>(std::move(environment), std::move(services));
        // Nothing plays, unless a test says otherwise: tests never read the real sound server.
        client->audioSnapshot = [this](const QString&) { return audio; };
        QObject::connect(client.get(), &FreeBudsClient::changed, [this] { ++changes; });
        return *client;
    }

    /// Starts the client and runs until the first read round is done.
    FreeBudsClient& connected() {
        make().start();
        clock.advance(std::chrono::seconds(3));
        return *client;
    }

    void enableLog() { settings->setValue(DiagnosticLog::defaultsKey, true); }
    /// Log lines without their time stamps, for one category ("" for all).
    QStringList logLines(const QString& category = {}) const { return test::logLines(category); }

    QTemporaryDir folder;
    VirtualClock clock;
    EmulatedEarbuds earbuds;
    RecordingTonePlayer tone;
    FakeBluetooth bluetooth;
    std::shared_ptr<MemorySettingsStore> settings;
    ComputerPlayback::AudioSnapshot audio;
    /// Whether the media key can be pressed, as the client's tick asks; unset means never.
    std::function<bool()> canControlPlayback;
    /// The client's update checker when set before `make`; else an offline one.
    std::shared_ptr<UpdateChecker> updates;
    std::unique_ptr<FreeBudsClient> client;
    int changes = 0;
};

} // namespace tavelin::test
