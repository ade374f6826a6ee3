#include "Client/SettingsBackupFile.h"
#include "Link/CommandID.h"
#include "Link/GestureCode.h"
#include "support/ClientHarness.h"
#include "support/TaskRunner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

using namespace tavelin;
using namespace tavelin::test;
using namespace std::chrono_literals;

namespace {

using Problem = SettingsBackupProblem;

std::filesystem::path pathIn(const QTemporaryDir& dir, const char* name) {
    return std::filesystem::path(dir.path().toStdString()) / name;
}

std::filesystem::path fixture(const char* name) {
    return std::filesystem::path(TAVELIN_TESTS_DIR) / "Client" / "fixtures" / "settings-backup" /
           name;
}

/// Earbuds set up by hand in every way a file can carry, unlike the emulation's defaults.
void setUpEverything(EarbudState& s) {
    using namespace GestureCode;
    s.anc.mode = ANCMode::awareness;
    s.anc.awarenessLevel = AwarenessLevel::adaptive;
    s.anc.adaptiveIntensity = 8;
    s.soundPreference = SoundPreference::quality;
    s.spatialAudio = SpatialAudio::headTracking;
    s.toggles = {true, true, true, true};
    s.autoPause = true;
    s.lowLatency = true;
    s.multiConnect = false;
    s.caseTone = false;
    s.caseOptions = {0x01, 0x00, 0x00};
    s.customEqualizers = {
        {100, QStringLiteral("Bass boost"), {-10, -5, 0, 5, 10, 10, 5, 0, -5, -10}},
        {101, QString::fromUtf8("Voix \xC3\xA9t\xC3\xA9"), std::vector<int>(10, 60)}};
    s.equalizer = 101;
    s.gestures.pinch[{PinchKind::once, false}] = none;
    s.gestures.pinch[{PinchKind::twice, true}] = none;
    s.gestures.pinchHoldLeft = holdAssistant;
    s.gestures.pinchHoldRight = none;
    s.gestures.doubleTap = none;
    s.gestures.doubleTapInCall = none;
    s.gestures.tripleTapLeft = tapNext;
    s.gestures.tripleTapRight = tapPrevious;
    s.gestures.holdLeft = pressAssistant;
    s.gestures.holdRight = none;
    s.gestures.ancCycle = 3;
    s.gestures.swipe = none;
}

/// Whether the packet changes something on the earbuds (reads ask with empty values).
bool isWrite(const HuaweiPacket& p) {
    static const std::set<std::uint16_t> writeOnly{
        CommandID::setNoiseControl,    CommandID::setEqualizer,    CommandID::setAutoPause,
        CommandID::setSoundPreference, CommandID::setMultiConnect, CommandID::setPinch,
        CommandID::setDoubleTap,       CommandID::setTripleTap,    CommandID::setHold,
        CommandID::setANCCycle,        CommandID::setSwipe};
    if (writeOnly.contains(p.command)) {
        return true;
    }
    if (p.command == CommandID::feature) {
        return !p.value(2).value_or(Bytes{}).empty();
    }
    if (p.command == CommandID::lowLatency || p.command == CommandID::caseTone) {
        return p.value(1).has_value();
    }
    return false;
}

int writes(const EmulatedEarbuds& earbuds) {
    int n = 0;
    for (const HuaweiPacket& p : earbuds.received()) {
        n += isWrite(p) ? 1 : 0;
    }
    return n;
}

/// Runs a task on the virtual clock until it has its result.
template <typename T> T finish(ClientHarness& h, QCoro::Task<T> task) {
    const auto result = launch(std::move(task));
    for (int i = 0; i < 200 && !*result; ++i) {
        h.clock.advance(50ms);
    }
    EXPECT_TRUE(result->has_value());
    return **result;
}

QByteArray exported(ClientHarness& h) {
    auto out = finish(h, h.client->exportSettings());
    EXPECT_TRUE(std::holds_alternative<QByteArray>(out));
    return std::holds_alternative<QByteArray>(out) ? std::get<QByteArray>(out) : QByteArray();
}

SettingsBackup readFile(const std::filesystem::path& path) {
    auto read = SettingsBackupFile::read(path);
    EXPECT_TRUE(std::holds_alternative<SettingsBackup>(read))
        << std::get<QString>(read).toStdString();
    return std::holds_alternative<SettingsBackup>(read) ? std::get<SettingsBackup>(read)
                                                        : SettingsBackup();
}

} // namespace

TEST(Backup, RoundTripRestoresEverySettingOnFreshEarbudsOneStepAtATime) {
    QTemporaryDir dir;
    const auto file = pathIn(dir, "Tavelin settings.json");
    QByteArray original;
    {
        ClientHarness source;
        setUpEverything(source.earbuds.state());
        FreeBudsClient& set = source.connected();
        // The earbuds report the level of their present mode only: the other mode's level
        // is known once the user has been in that mode too.
        set.setCancellationLevel(CancellationLevel::ultra);
        source.clock.advance(1s);
        set.setANCMode(ANCMode::awareness);
        source.clock.advance(1s);
        original = exported(source);
        ASSERT_TRUE(original.contains("\"cancellationLevel\": 2"));
        ASSERT_EQ(SettingsBackupFile::write(file, original), std::nullopt);
    }

    ClientHarness h;
    h.enableLog();
    h.connected();
    FreeBudsClient& client = *h.client;
    std::vector<bool> ended; // interrupted or not, per restore that ended
    QObject::connect(&client, &FreeBudsClient::restoreEnded,
                     [&](bool interrupted) { ended.push_back(interrupted); });
    const SettingsBackup backup = readFile(file);

    // Run until the restore has read everything afresh and queued its writes; the first
    // write goes out at once.
    const auto result = launch(client.restoreSettings(backup));
    qsizetype mark = 0;
    while (!*result) {
        mark = static_cast<qsizetype>(h.earbuds.received().size());
        h.clock.advance(1ms);
    }
    ASSERT_EQ(**result, std::nullopt);

    // Each setting is written in its own 0.6-s step, in this order.
    const std::vector<std::uint16_t> expected{
        CommandID::setEqualizer,    CommandID::setEqualizer,       // the two profiles
        CommandID::setNoiseControl, CommandID::setNoiseControl,    // cancellation level, then
        CommandID::setNoiseControl,                                // awareness level, intensity
        CommandID::feature,         CommandID::setSoundPreference, // spatial audio, sound
        CommandID::feature,         CommandID::feature,            // the four switches
        CommandID::feature,         CommandID::feature,
        CommandID::setAutoPause,    CommandID::lowLatency,
        CommandID::setMultiConnect, CommandID::caseTone,
        CommandID::feature,                              // case tones
        CommandID::setPinch,        CommandID::setPinch, // two pinch entries
        CommandID::setPinch,        CommandID::setPinch, // pinch-and-hold
        CommandID::setDoubleTap,    CommandID::setDoubleTap,
        CommandID::setTripleTap,    CommandID::setTripleTap,
        CommandID::setHold,         CommandID::setHold,
        CommandID::setANCCycle,     CommandID::setSwipe,
        CommandID::setEqualizer, // the active equalizer, last
    };
    const int total = static_cast<int>(expected.size());
    for (int step = 0; step < total; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(client.restoreProgress());
        EXPECT_EQ(*client.restoreProgress(),
                  (RestoreProgress{RestoreProgress::State::running, step + 1, total}));
        h.clock.advance(599ms);
        EXPECT_EQ(client.restoreProgress()->done, step + 1); // not a moment before its time
        // What the step sent: its write first (the case-opening tone reads the earbuds' case
        // options just before), then its read-back.
        const auto& received = h.earbuds.received();
        const auto first = std::find_if(received.begin() + mark, received.end(), isWrite);
        ASSERT_NE(first, received.end());
        EXPECT_EQ(first->command, expected[static_cast<std::size_t>(step)]);
        mark = static_cast<qsizetype>(h.earbuds.received().size());
        h.clock.advance(1ms);
    }
    EXPECT_EQ(*client.restoreProgress(),
              (RestoreProgress{RestoreProgress::State::finished, total, total}));
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_EQ(ended[0], false);
    EXPECT_FALSE(client.restoreRunning());
    EXPECT_EQ(client.lastError(), std::nullopt);
    EXPECT_EQ(h.logLines("restore"),
              QStringList({QStringLiteral("restoring %1 settings from a file").arg(total)}));

    // The fresh earbuds now hold what the first ones held: their file is the same.
    h.clock.advance(3s);
    EXPECT_EQ(QString::fromUtf8(exported(h)).toStdString(),
              QString::fromUtf8(original).toStdString());

    // Restoring the same file again has nothing to write.
    h.earbuds.clearReceived();
    EXPECT_EQ(finish(h, client.restoreSettings(backup)), std::nullopt);
    EXPECT_EQ(*client.restoreProgress(), (RestoreProgress{RestoreProgress::State::finished, 0, 0}));
    EXPECT_FALSE(client.restoreRunning());
    EXPECT_EQ(ended.size(), 2U);
    EXPECT_EQ(h.logLines("restore").last(), QStringLiteral("restoring 0 settings from a file"));
    h.clock.advance(2s);
    EXPECT_EQ(writes(h.earbuds), 0);
}

TEST(Backup, EveryRefusedFileGivesItsMessageAndChangesNothing) {
    QTemporaryDir dir;
    const auto oversized = pathIn(dir, "big.json");
    {
        QFile big(QString::fromStdString(oversized.native()));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        QByteArray bytes(
            R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": []})");
        bytes += QByteArray(SettingsBackup::maxFileBytes - bytes.size(), ' ');
        big.write(bytes);
    }
    const auto fifo = pathIn(dir, "pipe.json");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const QString notFile = QStringLiteral("This is not a Tavelin settings file.");
    const QString values =
        QStringLiteral("This settings file has values the earbuds do not accept. Nothing was "
                       "changed.");
    const QString tooMany = QStringLiteral(
        "The earbuds cannot hold all the profiles in this file. Delete a profile and try again.");
    struct Row {
        const char* label;
        std::filesystem::path file;
        QString message;
        bool connected = true;
    };
    const std::vector<Row> rows{
        {"not JSON", fixture("not-json.json"), notFile},
        {"another format", fixture("other-format.json"), notFile},
        {"a number wider than 64 bits", fixture("wide-number.json"), notFile},
        {"a million bytes", oversized, notFile},
        {"a folder", std::filesystem::path(dir.path().toStdString()), notFile},
        {"a pipe, which is never waited on", fifo, notFile},
        {"a newer version", fixture("newer-version.json"),
         QStringLiteral("This settings file comes from a newer version of Tavelin.")},
        {"a value out of range", fixture("out-of-range.json"), values},
        {"a profile the earbuds would refuse", fixture("bad-profile-name.json"), values},
        {"six profiles", fixture("six-profiles.json"), tooMany},
        {"six profiles with those on the earbuds", fixture("three-profiles.json"), tooMany},
        {"earbuds not connected", fixture("three-profiles.json"),
         QStringLiteral("Connect the earbuds first."), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        ClientHarness h;
        h.earbuds.state().customEqualizers = {{103, "D", std::vector<int>(10, 0)},
                                              {104, "E", std::vector<int>(10, 0)},
                                              {105, "F", std::vector<int>(10, 0)}};
        h.enableLog();
        h.connected();
        if (!row.connected) {
            h.bluetooth.setConnected(ClientHarness::address, false);
            h.earbuds.closeFromPeer();
            h.clock.advance(1s);
        }
        h.earbuds.clearReceived();

        auto read = SettingsBackupFile::read(row.file);
        QString message;
        if (const auto* text = std::get_if<QString>(&read)) {
            message = *text;
        } else {
            const auto problem =
                finish(h, h.client->restoreSettings(std::get<SettingsBackup>(read)));
            message = problem ? problem->message() : QString();
        }
        EXPECT_EQ(message.toStdString(), row.message.toStdString());
        h.clock.advance(2s);
        EXPECT_EQ(writes(h.earbuds), 0);
        EXPECT_FALSE(h.client->restoreProgress());
        EXPECT_TRUE(h.logLines("restore").isEmpty());
    }
}

TEST(Backup, RestoreCutShortByADisconnectSaysSo) {
    ClientHarness h;
    h.connected();
    FreeBudsClient& client = *h.client;
    std::vector<bool> ended; // interrupted or not, per restore that ended
    QObject::connect(&client, &FreeBudsClient::restoreEnded,
                     [&](bool interrupted) { ended.push_back(interrupted); });

    // Ten switches and codes that all differ from the earbuds.
    SettingsBackup file;
    file.adaptiveVolume = true;
    file.conversationAwareness = true;
    file.singleEarbudANC = true;
    file.headControl = true;
    file.autoPause = true;
    file.lowLatency = true;
    file.multiConnect = false;
    file.caseTone = false;
    file.doubleTap = GestureCode::none;
    file.swipe = GestureCode::none;
    EXPECT_EQ(finish(h, client.restoreSettings(file)), std::nullopt);
    ASSERT_EQ(client.restoreProgress()->total, 10);
    while (client.restoreProgress()->done < 3) {
        h.clock.advance(100ms);
    }
    h.bluetooth.setConnected(ClientHarness::address, false);
    h.earbuds.closeFromPeer();
    h.clock.advance(100ms);
    ASSERT_NE(client.status(), FreeBudsClient::Status::connected);
    h.earbuds.clearReceived();
    h.clock.advance(5s);

    EXPECT_EQ(*client.restoreProgress(),
              (RestoreProgress{RestoreProgress::State::interrupted, 3, 10}));
    EXPECT_EQ(client.lastError(), FreeBudsClient::restoreInterruptedMessage);
    ASSERT_EQ(ended.size(), 1U);
    EXPECT_EQ(ended[0], true);
    EXPECT_FALSE(client.restoreRunning());
    EXPECT_EQ(writes(h.earbuds), 0); // steps four to ten never ran
}

TEST(Backup, ANewerRestoreStopsTheOneBefore) {
    ClientHarness h;
    h.connected();
    FreeBudsClient& client = *h.client;
    std::vector<bool> ended; // interrupted or not, per restore that ended
    QObject::connect(&client, &FreeBudsClient::restoreEnded,
                     [&](bool interrupted) { ended.push_back(interrupted); });
    SettingsBackup first;
    first.adaptiveVolume = true;
    first.conversationAwareness = true;
    first.headControl = true;
    SettingsBackup second;
    second.lowLatency = true;
    // No fresh read before each restore: the second one starts while the first runs.
    client.fullRead = []() -> QCoro::Task<> { co_return; };

    EXPECT_EQ(finish(h, client.restoreSettings(first)), std::nullopt);
    ASSERT_EQ(client.restoreProgress()->done, 1);
    EXPECT_EQ(finish(h, client.restoreSettings(second)), std::nullopt);
    h.clock.advance(5s);

    const EarbudState& earbuds = h.earbuds.state();
    EXPECT_TRUE(earbuds.lowLatency);
    EXPECT_EQ(earbuds.toggles.adaptiveVolume, true);
    // The first restore's later steps never ran.
    EXPECT_EQ(earbuds.toggles.conversationAwareness, false);
    EXPECT_EQ(earbuds.toggles.headControl, false);
    EXPECT_EQ(*client.restoreProgress(), (RestoreProgress{RestoreProgress::State::finished, 1, 1}));
    EXPECT_EQ(ended.size(), 1U);
}

TEST(Backup, ExportWritesNoFileThatARestoreWouldRefuse) {
    // The earbuds name a profile as active that they do not list.
    ClientHarness h;
    h.earbuds.state().customEqualizers.clear();
    h.earbuds.state().equalizer = 150;
    h.connected();
    ASSERT_EQ(h.client->equalizer(), 150);
    const auto out = finish(h, h.client->exportSettings());
    ASSERT_TRUE(std::holds_alternative<Problem>(out));
    EXPECT_EQ(std::get<Problem>(out), Problem::outOfRange("equalizer"));
}

TEST(Backup, ExportWhileDisconnectedUsesWhatWasLastReadWithoutAsking) {
    ClientHarness h;
    h.make();
    const auto out = finish(h, h.client->exportSettings());
    ASSERT_TRUE(std::holds_alternative<QByteArray>(out));
    EXPECT_TRUE(h.earbuds.received().empty());
    const auto back = SettingsBackup::decode(std::get<QByteArray>(out));
    ASSERT_TRUE(std::holds_alternative<SettingsBackup>(back));
    EXPECT_EQ(std::get<SettingsBackup>(back), SettingsBackup());
}

TEST(Backup, CaptureLeavesOutCodesTheEarbudsWouldRefuse) {
    ClientHarness h;
    EarbudState& s = h.earbuds.state();
    s.gestures.pinch[{PinchKind::twice, false}] = 9;  // no pinch action
    s.gestures.pinch[{PinchKind::thrice, true}] = -1; // no such slot in a file
    s.gestures.doubleTap = 7;
    h.connected();
    const SettingsBackup captured = SettingsBackup::capturing(*h.client);
    EXPECT_EQ(captured.pinch, (std::vector<SettingsBackup::Pinch>{
                                  {0, false, 2}, {0, true, 0}, {1, true, 1}, {2, false, 3}}));
    EXPECT_EQ(captured.doubleTap, std::nullopt);
    EXPECT_EQ(captured.swipe, GestureCode::swipeVolume);
    EXPECT_EQ(captured.validate(), std::nullopt);
}
