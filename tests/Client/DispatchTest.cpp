#include "Client/FreeBudsClient.h"
#include "Link/CommandID.h"
#include "Link/FeatureCode.h"
#include "Records/BatteryHistory.h"
#include "Records/DiagnosticLog.h"
#include "Records/LocalData.h"
#include "Records/UsageStats.h"
#include "Settings/MemorySettingsStore.h"
#include "support/EmulatedEarbuds.h"
#include "support/FakeBluetooth.h"
#include "support/VirtualClock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace tavelin;
using namespace std::chrono_literals;

namespace {

using Items = std::vector<Parameter>;

HuaweiPacket packet(std::uint16_t command, Items items = {}) {
    return HuaweiPacket(command, std::move(items));
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Host addresses as the earbuds send them, and their ids.
const Bytes macAddress{0xA1, 0x0B, 0x00, 0xFF, 0x10, 0x2C};
const QString dispatchComputerID = QStringLiteral("a10b00ff102c");
const Bytes phoneAddress{0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
const QString phoneID = QStringLiteral("010203040506");
const Bytes laptopAddress{0x11, 0x12, 0x13, 0x14, 0x15, 0x16};
const QString laptopID = QStringLiteral("111213141516");
const Bytes strangerAddress{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};

/// One 36-byte custom profile record: id, a skipped byte, ten gains, a 24-byte name region.
Bytes profileRecord(std::uint8_t id, const std::vector<int>& gains, const Bytes& nameRegion) {
    Bytes out{id, 0x55};
    for (const int g : gains) {
        out.push_back(static_cast<std::uint8_t>(g));
    }
    Bytes name = nameRegion;
    name.resize(24, 0);
    return concat(out, name);
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        SettingsStore::setStandard(store);
        store->setValue(DiagnosticLog::defaultsKey, true);
        DiagnosticLog::setDirectoryOverride(folder() / "logs");
        LocalData::setDirectoryOverride(folder() / "data");
        client = makeClient();
    }
    void TearDown() override {
        client.reset();
        DiagnosticLog::flush();
        DiagnosticLog::setDirectoryOverride(std::nullopt);
        LocalData::setDirectoryOverride(std::nullopt);
        SettingsStore::setStandard(nullptr);
    }

    std::filesystem::path folder() const { return dir.path().toStdString(); }

    std::unique_ptr<FreeBudsClient> makeClient() {
        const auto data = folder() / "data";
        FreeBudsClient::Services services;
        services.clock = &clock;
        services.settings = store;
        services.batteryHistory = std::make_shared<BatteryHistory>([data] { return data; });
        services.usageStats = std::make_shared<UsageStats>([data] { return data; });
        auto made = std::make_unique<FreeBudsClient>(BluetoothEnvironment{}, std::move(services));
        made->computerIDOverride = dispatchComputerID;
        QObject::connect(made.get(), &FreeBudsClient::changed, [this] { ++changes; });
        return made;
    }
    /// Starts over with a client that has read nothing.
    void fresh() { client = makeClient(); }

    /// Applies the packet and returns how often observers were told of a change.
    int apply(const HuaweiPacket& p) {
        changes = 0;
        client->apply(p);
        return changes;
    }

    /// The messages of one category's diagnostic lines, in order.
    QStringList logged(const QString& category) const {
        QStringList out;
        const QString tag = QLatin1Char('[') + category + QStringLiteral("] ");
        for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
            const QString rest = line.mid(24); // after the time stamp
            if (rest.startsWith(tag)) {
                out << rest.mid(tag.size());
            }
        }
        return out;
    }

    /// Adds a host to the device list through a host-list answer.
    void addHost(const Bytes& address, std::uint8_t type, std::uint8_t state = 1) {
        client->apply(packet(CommandID::devices, {{4, address}, {5, {state}}, {6, {type}}}));
    }

    const ConnectedDevice* device(const QString& id) const {
        for (const ConnectedDevice& d : client->devices()) {
            if (d.id == id) {
                return &d;
            }
        }
        return nullptr;
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
    test::VirtualClock clock;
    int changes = 0;
    std::unique_ptr<FreeBudsClient> client;
};

// ---- Noise control ----

TEST_F(DispatchTest, NoiseControlChangesOnlyTheReportedModesLevel) {
    // Known before each row: awareness (normal) with intensity 5, cancellation level comfort.
    ANCState before;
    before.mode = ANCMode::awareness;
    before.cancellationLevel = CancellationLevel::comfort;
    before.awarenessLevel = AwarenessLevel::normal;
    before.adaptiveIntensity = 5;

    struct Row {
        const char* name;
        Items items;
        std::function<void(ANCState&)> expect;
    };
    const std::vector<Row> rows{
        {"cancellation ultra keeps awareness level",
         {{1, {2, 1}}},
         [](ANCState& s) {
             s.mode = ANCMode::cancellation;
             s.cancellationLevel = CancellationLevel::ultra;
         }},
        {"awareness adaptive",
         {{1, {4, 2}}},
         [](ANCState& s) { s.awarenessLevel = AwarenessLevel::adaptive; }},
        {"unknown awareness level becomes absent",
         {{1, {9, 2}}},
         [](ANCState& s) { s.awarenessLevel.reset(); }},
        {"unknown cancellation level becomes absent",
         {{1, {7, 1}}},
         [](ANCState& s) {
             s.mode = ANCMode::cancellation;
             s.cancellationLevel.reset();
         }},
        {"off keeps both levels", {{1, {0, 0}}}, [](ANCState& s) { s.mode = ANCMode::off; }},
        {"off ignores the level byte", {{1, {9, 0}}}, [](ANCState& s) { s.mode = ANCMode::off; }},
        {"intensity beside the mode",
         {{1, {4, 2}}, {2, {7}}},
         [](ANCState& s) {
             s.awarenessLevel = AwarenessLevel::adaptive;
             s.adaptiveIntensity = 7;
         }},
        {"intensity without range check",
         {{1, {2, 2}}, {2, {200}}},
         [](ANCState& s) { s.adaptiveIntensity = 200; }},
        {"two-byte intensity is skipped", {{1, {2, 2}}, {2, {1, 2}}}, [](ANCState&) {}},
        {"first item of a type wins",
         {{1, {4, 2}}, {1, {2, 1}}},
         [](ANCState& s) { s.awarenessLevel = AwarenessLevel::adaptive; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        client->apply(packet(CommandID::noiseControl, {{1, {1, 1}}}));
        client->apply(packet(CommandID::noiseControl, {{1, {2, 2}}, {2, {5}}}));
        ASSERT_EQ(client->anc(), before);
        EXPECT_EQ(apply(packet(CommandID::noiseControl, row.items)), 1);
        ANCState expected = before;
        row.expect(expected);
        EXPECT_EQ(client->anc(), expected);
    }
}

TEST_F(DispatchTest, NoiseControlPacketsThatAreIgnoredWhole) {
    const std::vector<std::pair<const char*, Items>> rows{
        {"mode 3 with intensity", {{1, {1, 3}}, {2, {7}}}},
        {"mode 255", {{1, {1, 255}}}},
        {"one-byte tag 1 with intensity", {{1, {1}}, {2, {7}}}},
        {"three-byte tag 1", {{1, {1, 1, 1}}, {2, {7}}}},
        {"no tag 1, only intensity", {{2, {7}}}},
        {"empty tag 1", {{1, {}}}},
    };
    for (const auto& [name, items] : rows) {
        SCOPED_TRACE(name);
        fresh();
        client->apply(packet(CommandID::noiseControl, {{1, {2, 1}}, {2, {3}}}));
        const ANCState before = client->anc();
        EXPECT_EQ(apply(packet(CommandID::noiseControl, items)), 0);
        EXPECT_EQ(client->anc(), before);
    }
}

// ---- Battery ----

TEST_F(DispatchTest, BatteryTagsChangeOnlyWhatTheyCarry) {
    BatteryState before;
    before.global = 50;
    before.left = 10;
    before.right = 20;
    before.caseLevel = 30;
    before.chargingCase = true;

    struct Row {
        const char* name;
        std::uint16_t command;
        Items items;
        std::function<void(BatteryState&)> expect;
    };
    const std::vector<Row> rows{
        {"global only", CommandID::battery, {{1, {80}}}, [](BatteryState& b) { b.global = 80; }},
        {"two level bytes ignored", CommandID::battery, {{2, {50, 60}}}, [](BatteryState&) {}},
        {"four level bytes ignored", CommandID::battery, {{2, {1, 2, 3, 4}}}, [](BatteryState&) {}},
        {"levels up to 255 unchecked",
         CommandID::battery,
         {{2, {255, 0, 101}}},
         [](BatteryState& b) {
             b.left = 255;
             b.right = 0;
             b.caseLevel = 101;
         }},
        {"two charging bytes with a 1 set both earbuds",
         CommandID::battery,
         {{3, {0, 1}}},
         [](BatteryState& b) {
             b.chargingLeft = true;
             b.chargingRight = true;
         }},
        {"four charging bytes without a 1",
         CommandID::battery,
         {{3, {0, 2, 255, 0}}},
         [](BatteryState&) {}},
        {"empty charging clears the earbuds only",
         CommandID::battery,
         {{3, {}}},
         [](BatteryState&) {}},
        {"three charging flags",
         CommandID::battery,
         {{3, {1, 2, 0}}},
         [](BatteryState& b) {
             b.chargingLeft = true;
             b.chargingCase = false;
         }},
        {"nothing usable still republishes",
         CommandID::battery,
         {{1, {1, 2}}},
         [](BatteryState&) {}},
        {"report decoded alike",
         CommandID::batteryReport,
         {{1, {77}}, {2, {1, 2, 3}}, {3, {0, 0, 0}}},
         [](BatteryState& b) {
             b.global = 77;
             b.left = 1;
             b.right = 2;
             b.caseLevel = 3;
             b.chargingCase = false;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        client->apply(packet(CommandID::battery, {{1, {50}}, {2, {10, 20, 30}}, {3, {1, 1, 1}}}));
        client->apply(packet(CommandID::battery, {{3, {}}})); // earbuds stop charging
        ASSERT_EQ(client->battery(), before);
        EXPECT_EQ(apply(packet(row.command, row.items)), 1);
        BatteryState expected = before;
        row.expect(expected);
        EXPECT_EQ(client->battery(), expected);
    }
}

TEST_F(DispatchTest, BatteryReadingsReachTheHistory) {
    client->apply(packet(CommandID::battery, {{1, {80}}})); // no earbud level: not a line
    client->apply(packet(CommandID::battery, {{2, {40, 41, 42}}, {3, {1, 0, 0}}}));
    client->apply(packet(CommandID::batteryReport, {{1, {90}}})); // equal earbud reading
    client->apply(packet(CommandID::batteryReport, {{2, {39, 41, 42}}}));
    const QStringList lines = client->batteryHistory().contents().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",40,41,42,L")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",39,41,42,L")));
}

// ---- Simple settings ----

TEST_F(DispatchTest, FlagSettings) {
    using Getter = std::function<std::optional<bool>(const FreeBudsClient&)>;
    const Getter inEar = [](const FreeBudsClient& c) { return c.inEar(); };
    const Getter autoPause = [](const FreeBudsClient& c) { return c.autoPause(); };
    const Getter multiConnect = [](const FreeBudsClient& c) { return c.multiConnect(); };
    const Getter lowLatency = [](const FreeBudsClient& c) { return c.lowLatency(); };
    const Getter caseTone = [](const FreeBudsClient& c) { return c.caseTone(); };
    struct Row {
        const char* name;
        std::uint16_t command;
        Items items;
        Getter get;
        std::optional<bool> expected;
        int changes;
    };
    const std::vector<Row> rows{
        {"in ear: malformed tag 8 falls back to tag 9",
         CommandID::inEarReport,
         {{8, {1, 1}}, {9, {1}}},
         inEar,
         true,
         1},
        {"in ear: tag 8 wins", CommandID::inEarReport, {{8, {0}}, {9, {1}}}, inEar, false, 1},
        {"in ear: tag 8 order does not matter",
         CommandID::inEarReport,
         {{9, {1}}, {8, {0}}},
         inEar,
         false,
         1},
        {"in ear: 2 is false", CommandID::inEarReport, {{8, {2}}}, inEar, false, 1},
        {"in ear: nothing usable",
         CommandID::inEarReport,
         {{8, {}}, {9, {1, 0}}},
         inEar,
         std::nullopt,
         0},
        {"auto pause on", CommandID::autoPause, {{1, {1}}}, autoPause, true, 1},
        {"auto pause 255 is false", CommandID::autoPause, {{1, {255}}}, autoPause, false, 1},
        {"auto pause wrong tag", CommandID::autoPause, {{2, {1}}}, autoPause, std::nullopt, 0},
        {"multi-connect on", CommandID::multiConnect, {{1, {1}}}, multiConnect, true, 1},
        {"multi-connect long",
         CommandID::multiConnect,
         {{1, {1, 1}}},
         multiConnect,
         std::nullopt,
         0},
        {"low latency on", CommandID::lowLatency, {{2, {1}}}, lowLatency, true, 1},
        {"low latency reads tag 2 only",
         CommandID::lowLatency,
         {{1, {1}}},
         lowLatency,
         std::nullopt,
         0},
        {"case tone off", CommandID::caseTone, {{2, {0}}}, caseTone, false, 1},
        {"case tone empty", CommandID::caseTone, {{2, {}}}, caseTone, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        EXPECT_EQ(apply(packet(row.command, row.items)), row.changes);
        EXPECT_EQ(row.get(*client), row.expected);
    }
}

TEST_F(DispatchTest, EqualFlagIsStillAnnounced) {
    client->apply(packet(CommandID::autoPause, {{1, {1}}}));
    EXPECT_EQ(apply(packet(CommandID::autoPause, {{1, {1}}})), 1);
    EXPECT_EQ(client->autoPause(), true);
}

TEST_F(DispatchTest, CaseToneAndWhetherItCanChange) {
    EXPECT_EQ(apply(packet(CommandID::caseTone, {{2, {1}}, {3, {1}}})), 2);
    EXPECT_EQ(client->caseTone(), true);
    EXPECT_TRUE(client->caseToneChangeable());
    EXPECT_EQ(apply(packet(CommandID::caseTone, {{3, {1, 0}}})), 0);
    EXPECT_TRUE(client->caseToneChangeable());
    EXPECT_EQ(apply(packet(CommandID::caseTone, {{3, {4}}})), 1);
    EXPECT_FALSE(client->caseToneChangeable());
    EXPECT_EQ(client->caseTone(), true);
}

TEST_F(DispatchTest, SoundPreference) {
    struct Row {
        const char* name;
        Items items;
        std::optional<SoundPreference> expected;
        int changes;
    };
    const std::vector<Row> rows{
        {"connectivity", {{2, {0}}}, SoundPreference::connectivity, 1},
        {"unknown code makes it absent", {{2, {5}}}, std::nullopt, 1},
        {"two bytes change nothing", {{2, {1, 0}}}, SoundPreference::quality, 0},
        {"tag 1 is not read", {{1, {0}}}, SoundPreference::quality, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        client->apply(packet(CommandID::soundPreference, {{2, {1}}}));
        ASSERT_EQ(client->soundPreference(), SoundPreference::quality);
        EXPECT_EQ(apply(packet(CommandID::soundPreference, row.items)), row.changes);
        EXPECT_EQ(client->soundPreference(), row.expected);
    }
}

// ---- Gestures, pinch included ----

TEST_F(DispatchTest, GestureCodesAreWrittenFieldByField) {
    struct Row {
        const char* name;
        std::uint16_t command;
        Items items;
        std::function<void(GestureSettings&)> expect;
        int changes;
    };
    const std::vector<Row> rows{
        {"double tap none and in call",
         CommandID::doubleTap,
         {{1, {0xFF}}, {4, {2}}},
         [](GestureSettings& g) {
             g.doubleTap = -1;
             g.doubleTapInCall = 2;
         },
         2},
        {"double tap tag 2 is not a field",
         CommandID::doubleTap,
         {{2, {3}}},
         [](GestureSettings&) {},
         0},
        {"triple taps",
         CommandID::tripleTap,
         {{1, {1}}, {2, {7}}},
         [](GestureSettings& g) {
             g.tripleTapLeft = 1;
             g.tripleTapRight = 7;
         },
         2},
        {"hold right only, left malformed",
         CommandID::hold,
         {{1, {0, 0}}, {2, {10}}},
         [](GestureSettings& g) { g.holdRight = 10; },
         1},
        {"swipe", CommandID::swipe, {{1, {0}}}, [](GestureSettings& g) { g.swipe = 0; }, 1},
        {"noise-control cycle from tag 2 when tag 1 is long",
         CommandID::ancCycle,
         {{1, {2, 4}}, {2, {3}}},
         [](GestureSettings& g) { g.ancCycle = 3; },
         1},
        {"noise-control cycle tag 1 wins",
         CommandID::ancCycle,
         {{1, {1}}, {2, {3}}},
         [](GestureSettings& g) { g.ancCycle = 1; },
         1},
        {"pinch hold both earbuds",
         CommandID::pinch,
         {{1, {3}}, {2, {0}}, {3, {6}}, {4, {5}}},
         [](GestureSettings& g) {
             g.pinchHoldLeft = 6;
             g.pinchHoldRight = 5;
         },
         2},
        {"pinch hold ignores the context byte",
         CommandID::pinch,
         {{1, {3}}, {2, {1}}, {4, {0xFF}}},
         [](GestureSettings& g) { g.pinchHoldRight = -1; },
         1},
        {"pinch twice in a call",
         CommandID::pinch,
         {{1, {1}}, {2, {1}}, {3, {0}}},
         [](GestureSettings& g) {
             g.pinch[{PinchKind::twice, true}] = 0;
         },
         1},
        {"pinch once, context other than 1 is not in a call, tag 4 ignored",
         CommandID::pinch,
         {{1, {0}}, {2, {2}}, {3, {4}}, {4, {5}}},
         [](GestureSettings& g) {
             g.pinch[{PinchKind::once, false}] = 4;
         },
         1},
        {"pinch without context",
         CommandID::pinch,
         {{1, {1}}, {3, {0}}},
         [](GestureSettings&) {},
         0},
        {"pinch hold without context",
         CommandID::pinch,
         {{1, {3}}, {3, {6}}},
         [](GestureSettings&) {},
         0},
        {"pinch kind 4",
         CommandID::pinch,
         {{1, {4}}, {2, {1}}, {3, {0}}},
         [](GestureSettings&) {},
         0},
        {"pinch kind malformed",
         CommandID::pinch,
         {{1, {1, 1}}, {2, {1}}, {3, {0}}},
         [](GestureSettings&) {},
         0},
        {"pinch without action",
         CommandID::pinch,
         {{1, {2}}, {2, {2}}},
         [](GestureSettings&) {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        EXPECT_EQ(apply(packet(row.command, row.items)), row.changes);
        GestureSettings expected;
        row.expect(expected);
        EXPECT_EQ(client->gestures(), expected);
    }
}

TEST_F(DispatchTest, PinchEntriesAccumulate) {
    client->apply(packet(CommandID::pinch, {{1, {0}}, {2, {2}}, {3, {2}}}));
    client->apply(packet(CommandID::pinch, {{1, {0}}, {2, {1}}, {3, {0}}}));
    client->apply(packet(CommandID::pinch, {{1, {0}}, {2, {2}}, {3, {3}}}));
    const auto& pinch = client->gestures().pinch;
    ASSERT_EQ(pinch.size(), 2U);
    EXPECT_EQ(pinch.at({PinchKind::once, false}), 3);
    EXPECT_EQ(pinch.at({PinchKind::once, true}), 0);
}

TEST(DispatchStatics, PinchRead) {
    struct Row {
        PinchSlot slot;
        std::uint8_t kind;
        std::uint8_t context;
    };
    const std::vector<Row> rows{
        {{PinchKind::hold, false}, 3, 0},  {{PinchKind::hold, true}, 3, 0},
        {{PinchKind::once, true}, 0, 1},   {{PinchKind::thrice, false}, 2, 2},
        {{PinchKind::twice, false}, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        EXPECT_EQ(FreeBudsClient::pinchRead(row.slot),
                  packet(CommandID::pinch, {{1, {row.kind}}, {2, {row.context}}}));
    }
}

TEST(DispatchStatics, ReadLists) {
    const std::vector<PinchSlot> order{
        {PinchKind::once, false}, {PinchKind::twice, false}, {PinchKind::thrice, false},
        {PinchKind::once, true},  {PinchKind::twice, true},
    };
    EXPECT_EQ(FreeBudsClient::pinchSlots(), order);
    const std::vector<HuaweiPacket> panel{
        packet(CommandID::battery, {{1, {}}, {2, {}}, {3, {}}}),
        packet(CommandID::noiseControl, {{1, {}}, {2, {}}}),
        packet(CommandID::devices, {{1, {}}}),
    };
    EXPECT_EQ(FreeBudsClient::panelReads(), panel);
}

TEST(DispatchStatics, AddressID) {
    const std::vector<std::pair<Bytes, QString>> rows{
        {{0xA1, 0x0B, 0x00, 0xFF, 0x10, 0x2C}, QStringLiteral("a10b00ff102c")},
        {{}, QString()},
        {{0x0F}, QStringLiteral("0f")},
        {{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67}, QStringLiteral("abcdef01234567")},
    };
    for (const auto& [bytes, id] : rows) {
        EXPECT_EQ(FreeBudsClient::addressID(bytes), id);
    }
}

// ---- Features ----

TEST_F(DispatchTest, FeatureAnswers) {
    struct Seen {
        ToggleState toggles;
        std::optional<SpatialAudio> spatial;
        std::optional<bool> openingTone;
        Bytes block;
        bool operator==(const Seen&) const = default;
    };
    struct Row {
        const char* name;
        Items items;
        std::function<void(Seen&)> expect;
        int changes;
    };
    const std::vector<Row> rows{
        {"case options block",
         {{1, {16}}, {2, {0, 1, 7}}},
         [](Seen& s) {
             s.block = {0, 1, 7};
             s.openingTone = true;
         },
         1},
        {"case options with tone byte 2",
         {{1, {16}}, {2, {1, 2}}},
         [](Seen& s) {
             s.block = {1, 2};
             s.openingTone = false;
         },
         1},
        {"case options of one byte", {{1, {16}}, {2, {1}}}, [](Seen&) {}, 0},
        {"spatial fixed",
         {{1, {24}}, {2, {2}}},
         [](Seen& s) { s.spatial = SpatialAudio::fixed; },
         1},
        {"spatial head tracking",
         {{1, {24}}, {2, {1}}},
         [](Seen& s) { s.spatial = SpatialAudio::headTracking; },
         1},
        {"spatial unknown", {{1, {24}}, {2, {7}}}, [](Seen&) {}, 1},
        {"unknown feature", {{1, {3}}, {2, {1}}}, [](Seen&) {}, 0},
        {"adaptive volume",
         {{1, {2}}, {2, {1}}},
         [](Seen& s) { s.toggles.adaptiveVolume = true; },
         1},
        {"single-earbud noise cancelling",
         {{1, {5}}, {2, {2}}},
         [](Seen& s) { s.toggles.singleEarbudANC = false; },
         1},
        {"head control", {{1, {11}}, {2, {1}}}, [](Seen& s) { s.toggles.headControl = true; }, 1},
        {"conversation awareness",
         {{1, {27}}, {2, {0}}},
         [](Seen& s) { s.toggles.conversationAwareness = false; },
         1},
        {"value of two bytes", {{1, {2}}, {2, {1, 1}}}, [](Seen&) {}, 0},
        {"no feature code", {{2, {1}}}, [](Seen&) {}, 0},
        {"feature code of two bytes", {{1, {2, 0}}, {2, {1}}}, [](Seen&) {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        EXPECT_EQ(apply(packet(CommandID::feature, row.items)), row.changes);
        Seen expected;
        row.expect(expected);
        const Seen seen{client->toggles(), client->spatialAudio(), client->caseOpeningTone(),
                        client->caseOptionsBlock()};
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(DispatchTest, ShortCaseOptionsValueKeepsTheBlock) {
    client->apply(packet(CommandID::feature, {{1, {16}}, {2, {0, 1, 7}}}));
    client->apply(packet(CommandID::feature, {{1, {16}}, {2, {0}}}));
    client->apply(packet(CommandID::feature, {{1, {16}}, {2, {}}}));
    EXPECT_EQ(client->caseOptionsBlock(), (Bytes{0, 1, 7}));
    EXPECT_EQ(client->caseOpeningTone(), true);
}

TEST_F(DispatchTest, SpatialAudioUnknownCodeClearsAKnownValue) {
    client->apply(packet(CommandID::feature, {{1, {24}}, {2, {2}}}));
    ASSERT_EQ(client->spatialAudio(), SpatialAudio::fixed);
    client->apply(packet(CommandID::feature, {{1, {24}}, {2, {7}}}));
    EXPECT_EQ(client->spatialAudio(), std::nullopt);
}

// ---- Equalizer ----

TEST(DispatchStatics, CustomProfileRecordCount) {
    const Bytes one = profileRecord(100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, text("A"));
    const Bytes two = concat(one, profileRecord(101, std::vector<int>(10, 0), text("B")));
    const std::vector<std::pair<Bytes, std::size_t>> rows{
        {two, 2},
        {Bytes(two.begin(), two.end() - 1), 1},
        {Bytes(one.begin(), one.end() - 1), 0},
        {{}, 0},
        {concat(two, one), 3},
    };
    for (const auto& [bytes, count] : rows) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(FreeBudsClient::parseCustomEqualizers(bytes).size(), count);
    }
}

TEST(DispatchStatics, CustomProfileFields) {
    const std::vector<int> gains{-60, 60, 0, -1, 127, -128, 5, 6, 7, 8};
    const Bytes bytes =
        concat(profileRecord(7, gains, text("Bass")),
               profileRecord(255, std::vector<int>(10, 0), text("ABCDEFGHIJKLMNOPQRSTUVWX")));
    const auto profiles = FreeBudsClient::parseCustomEqualizers(bytes);
    ASSERT_EQ(profiles.size(), 2U);
    EXPECT_EQ(profiles[0].id, 7); // ids below 100 are taken as they come
    EXPECT_EQ(profiles[0].name, QStringLiteral("Bass"));
    EXPECT_EQ(profiles[0].gains, gains);
    EXPECT_EQ(profiles[1].id, 255);
    EXPECT_EQ(profiles[1].name, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWX"));
    EXPECT_EQ(profiles[1].gains, std::vector<int>(10, 0));
}

TEST(DispatchStatics, CustomProfileNames) {
    const std::vector<std::pair<Bytes, QString>> rows{
        {concat(text("Bass"), {0, 'x', 'y'}), QStringLiteral("Bass")},
        {text(" Hi\t"), QStringLiteral(" Hi\t")}, // not trimmed
        {text("Caf\xC3\xA9"), QStringLiteral("Caf\u00E9")},
        {text("Bad\xFF"), QStringLiteral("Bad\uFFFD")},
        {{0, 'A'}, QString()},
    };
    for (const auto& [region, name] : rows) {
        const auto profiles = FreeBudsClient::parseCustomEqualizers(
            profileRecord(100, std::vector<int>(10, 0), region));
        ASSERT_EQ(profiles.size(), 1U);
        EXPECT_EQ(profiles[0].name, name);
    }
}

TEST_F(DispatchTest, EqualizerTagsAreIndependent) {
    const Bytes profile = profileRecord(100, std::vector<int>(10, 1), text("Mine"));
    // The first list also says that the profiles were read: one change more.
    EXPECT_EQ(apply(packet(CommandID::equalizer, {{2, {201}}, {3, {1, 2, 9}}, {8, profile}})), 4);
    EXPECT_TRUE(client->customEqualizersRead());
    EXPECT_EQ(client->equalizer(), 201);
    EXPECT_EQ(client->offeredPresets(), (std::vector<int>{1, 2, 9}));
    ASSERT_EQ(client->customEqualizers().size(), 1U);
    EXPECT_EQ(client->customEqualizers()[0].name, QStringLiteral("Mine"));

    // Tag 2 malformed and tag 3 empty keep their targets; tag 8 empty empties the list.
    EXPECT_EQ(apply(packet(CommandID::equalizer, {{2, {1, 2}}, {3, {}}, {8, {}}})), 1);
    EXPECT_EQ(client->equalizer(), 201);
    EXPECT_EQ(client->offeredPresets(), (std::vector<int>{1, 2, 9}));
    EXPECT_TRUE(client->customEqualizers().empty());

    // A tag 8 too short for one record also gives an empty list.
    client->apply(packet(CommandID::equalizer, {{8, profile}}));
    EXPECT_EQ(apply(packet(CommandID::equalizer, {{8, Bytes(35, 1)}})), 1);
    EXPECT_TRUE(client->customEqualizers().empty());

    // Without tag 8 the profiles stay.
    client->apply(packet(CommandID::equalizer, {{8, profile}}));
    EXPECT_EQ(apply(packet(CommandID::equalizer, {{2, {0}}})), 1);
    EXPECT_EQ(client->equalizer(), 0);
    EXPECT_EQ(client->customEqualizers().size(), 1U);
}

// ---- Volume ----

TEST_F(DispatchTest, VolumeReport) {
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {130}}})), 0);
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {128}}})), 0);
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {42, 1}}})), 0);
    EXPECT_EQ(client->earbudVolume(), std::nullopt);
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {42}}})), 1);
    EXPECT_EQ(client->earbudVolume(), 42);
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {127}}})), 1);
    EXPECT_EQ(apply(packet(CommandID::volumeReport, {{3, {200}}})), 0);
    EXPECT_EQ(client->earbudVolume(), 127);
    EXPECT_EQ(
        logged(QStringLiteral("volume")),
        (QStringList{QStringLiteral("earbuds volume 42"), QStringLiteral("earbuds volume 127")}));
}

TEST_F(DispatchTest, NothingIsLoggedWhileTheLogIsOff) {
    store->setValue(DiagnosticLog::defaultsKey, false);
    client->apply(packet(CommandID::volumeReport, {{3, {42}}}));
    client->apply(packet(CommandID::deviceEvent, {{5, concat(macAddress, {9})}}));
    client->apply(packet(CommandID::deviceInfo, {{15, text("M")}}));
    EXPECT_EQ(client->earbudVolume(), 42);
    EXPECT_EQ(client->computerIsStreaming(), true);
    EXPECT_EQ(DiagnosticLog::contents(), QString());
}

// ---- Device information ----

TEST_F(DispatchTest, DeviceInfoTagsAndTexts) {
    EXPECT_EQ(apply(packet(CommandID::deviceInfo, {{15, text("Model X")},
                                                   {10, text("Sub")},
                                                   {7, text("1.2.3")},
                                                   {3, text("HW")},
                                                   {9, text("SN1")},
                                                   {1, text("other")}})),
              1);
    DeviceInfo expected;
    expected.model = QStringLiteral("Model X");
    expected.submodel = QStringLiteral("Sub");
    expected.firmware = QStringLiteral("1.2.3");
    expected.hardware = QStringLiteral("HW");
    expected.serial = QStringLiteral("SN1");
    EXPECT_EQ(client->info(), expected);

    struct Row {
        const char* name;
        Bytes value;
        QString firmware;
    };
    const std::vector<Row> rows{
        {"zero padding", concat(text("2.0"), {0, 0}), QStringLiteral("2.0")},
        {"controls and format characters at both ends",
         concat(concat({0x01}, text("\xE2\x80\x8B 2.0\r\n")), {0x7F}), QStringLiteral(" 2.0")},
        {"format character outside the basic plane",
         text("\xF3\xA0\x80\x81"
              "2.0"),
         QStringLiteral("2.0")},
        {"controls inside are kept", text("2\x01.0"), QStringLiteral("2\u0001.0")},
        {"only controls give the empty text", {0, 0, 0x1F}, QString()},
        {"not UTF-8 keeps the field", {'2', 0xC3, 0x28}, QStringLiteral("1.2.3")},
        {"cut sequence keeps the field", {'2', 0xE2, 0x82}, QStringLiteral("1.2.3")},
        {"overlong form keeps the field", {0xC0, 0xAF}, QStringLiteral("1.2.3")},
        {"surrogate keeps the field", {0xED, 0xA0, 0x80}, QStringLiteral("1.2.3")},
        {"empty keeps the field", {}, QStringLiteral("1.2.3")},
        {"multi-byte text", text("v\xC3\xA9"), QStringLiteral("v\u00E9")},
    };
    const DeviceInfo before = client->info();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        client->apply(packet(CommandID::deviceInfo, {{7, text("1.2.3")}}));
        EXPECT_EQ(apply(packet(CommandID::deviceInfo, {{7, row.value}})), 1);
        EXPECT_EQ(client->info().firmware, row.firmware);
        EXPECT_EQ(client->info().model, before.model);
    }
}

TEST_F(DispatchTest, DeviceInfoLinesOnlyWhenModelOrFirmwareChange) {
    client->apply(packet(CommandID::deviceInfo, {{15, text("Model X")}, {7, text("1.2.3")}}));
    client->apply(packet(CommandID::deviceInfo, {{15, text("Model X")}, {7, text("1.2.3")}}));
    client->apply(packet(CommandID::deviceInfo, {{9, text("new serial")}}));
    client->apply(packet(CommandID::deviceInfo, {{7, text("1.2.4")}}));
    client->apply(packet(CommandID::deviceInfo, {{7, {0xFF}}})); // unusable: nothing changes
    EXPECT_EQ(logged(QStringLiteral("earbuds")),
              (QStringList{QStringLiteral("model Model X, firmware 1.2.3"),
                           QStringLiteral("model Model X, firmware 1.2.4")}));
}

TEST_F(DispatchTest, DeviceInfoLineWithoutModel) {
    client->apply(packet(CommandID::deviceInfo, {{7, text("1.2.3")}}));
    client->apply(packet(CommandID::deviceInfo, {{15, {0}}})); // model "" differs from absent
    EXPECT_EQ(logged(QStringLiteral("earbuds")),
              (QStringList{QStringLiteral("model ?, firmware 1.2.3"),
                           QStringLiteral("model , firmware 1.2.3")}));
}

// ---- Device list ----

TEST_F(DispatchTest, DeviceListAnswers) {
    EXPECT_EQ(apply(packet(CommandID::devices, {{4, {1, 2, 3, 4, 5}}, {9, text("Short")}})), 0);
    EXPECT_EQ(apply(packet(CommandID::devices, {{9, text("No address")}})), 0);
    EXPECT_TRUE(client->devices().empty());

    // A new host with only a state: kind other, connected and playing.
    EXPECT_EQ(apply(packet(CommandID::devices, {{4, strangerAddress}, {5, {0x08}}})), 1);
    ASSERT_EQ(client->devices().size(), 1U);
    ConnectedDevice stranger;
    stranger.id = QStringLiteral("eeeeeeeeeeee");
    stranger.isConnected = true;
    stranger.isPlaying = true;
    EXPECT_EQ(client->devices()[0], stranger);

    // A full record.
    client->apply(packet(
        CommandID::devices,
        {{4, phoneAddress}, {9, text("Alpha")}, {5, {0x01}}, {6, {1}}, {7, {1}}, {13, {1}}}));
    ConnectedDevice phone;
    phone.id = phoneID;
    phone.name = QStringLiteral("Alpha");
    phone.kind = DeviceKind::phone;
    phone.isConnected = true;
    phone.voicePriority = true;
    phone.audioPriority = true;
    ASSERT_EQ(client->devices().size(), 2U);
    EXPECT_EQ(client->devices()[1], phone);

    // The same address again: updated in place, not appended; an empty name keeps the name.
    client->apply(packet(CommandID::devices, {{4, phoneAddress}, {9, text("Beta")}}));
    client->apply(packet(CommandID::devices,
                         {{4, phoneAddress}, {9, {}}, {5, {0}}, {6, {4}}, {7, {2}}, {13, {0, 1}}}));
    phone.name = QStringLiteral("Beta");
    phone.kind = DeviceKind::computer;
    phone.isConnected = false;
    phone.voicePriority = false;
    ASSERT_EQ(client->devices().size(), 2U);
    EXPECT_EQ(client->devices()[0], stranger);
    EXPECT_EQ(client->devices()[1], phone);

    // Type bytes other than 1 and 4 are other devices; names are decoded leniently.
    client->apply(packet(CommandID::devices, {{4, phoneAddress}, {6, {2}}, {9, text("Caf\xC3")}}));
    EXPECT_EQ(client->devices()[1].kind, DeviceKind::other);
    EXPECT_EQ(client->devices()[1].name, QStringLiteral("Caf\uFFFD"));

    // Hosts other than this computer never touch the streaming state.
    EXPECT_EQ(client->computerIsStreaming(), std::nullopt);
    EXPECT_TRUE(logged(QStringLiteral("stream")).isEmpty());
}

TEST_F(DispatchTest, ThisComputerInTheDeviceList) {
    addHost(phoneAddress, 1);
    EXPECT_FALSE(device(phoneID)->isThisComputer);

    struct Row {
        std::uint8_t state;
        std::optional<bool> streaming;
        const char* line;
    };
    const std::vector<Row> rows{
        {0x09, true, "device list: this computer state 09 -> true"},
        {0x01, false, "device list: this computer state 01 -> false"},
        {0x00, std::nullopt, "device list: this computer state 00 -> unknown"},
        {0x08, true, "device list: this computer state 08 -> true"},
    };
    QStringList lines;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        client->apply(packet(CommandID::devices, {{4, macAddress}, {5, {row.state}}}));
        EXPECT_EQ(client->computerIsStreaming(), row.streaming);
        ASSERT_NE(device(dispatchComputerID), nullptr);
        EXPECT_TRUE(device(dispatchComputerID)->isThisComputer);
        lines << QString::fromLatin1(row.line);
    }
    // Without a state byte nothing about the stream changes.
    client->apply(packet(CommandID::devices, {{4, macAddress}, {5, {0, 0}}}));
    EXPECT_EQ(client->computerIsStreaming(), true);
    EXPECT_EQ(logged(QStringLiteral("stream")), lines);
}

TEST_F(DispatchTest, AnEntryKeepsWhetherItIsThisComputer) {
    client->computerIDOverride = phoneID;
    addHost(phoneAddress, 4);
    client->computerIDOverride = laptopID;
    addHost(phoneAddress, 4, 0x09);
    EXPECT_TRUE(device(phoneID)->isThisComputer);
    // The stream follows the entry's own mark, so the phone's state still counts.
    EXPECT_EQ(client->computerIsStreaming(), true);
    addHost(laptopAddress, 4);
    EXPECT_TRUE(device(laptopID)->isThisComputer);
    EXPECT_EQ(client->computerIsStreaming(), false);
}

// ---- Device events ----

class DeviceEventTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        client->apply(packet(CommandID::devices,
                             {{4, phoneAddress}, {5, {9}}, {6, {1}}, {7, {1}}, {13, {1}}}));
        client->apply(packet(CommandID::devices,
                             {{4, laptopAddress}, {5, {1}}, {6, {4}}, {7, {1}}, {13, {1}}}));
        client->apply(packet(CommandID::devices, {{4, macAddress}, {6, {4}}}));
        ASSERT_EQ(client->devices().size(), 3U);
    }
};

TEST_F(DeviceEventTest, StateOfAHost) {
    auto expected = client->devices();
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{5, concat(phoneAddress, {0})}})), 1);
    expected[0].isConnected = false;
    expected[0].isPlaying = false;
    EXPECT_EQ(client->devices(), expected);

    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{5, concat(laptopAddress, {0x08})}})), 1);
    expected[1].isConnected = true;
    expected[1].isPlaying = true;
    EXPECT_EQ(client->devices(), expected);
}

TEST_F(DeviceEventTest, UnknownHostChangesNoEntryButRepublishes) {
    const auto before = client->devices();
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{5, concat(strangerAddress, {9})}})), 1);
    EXPECT_EQ(client->devices(), before);
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{9, concat(strangerAddress, {1})}})), 1);
    EXPECT_EQ(client->devices(), before);
}

TEST_F(DeviceEventTest, VoicePriorityMovesToOneHostOrNone) {
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{7, laptopAddress}})), 1);
    EXPECT_FALSE(device(phoneID)->voicePriority);
    EXPECT_TRUE(device(laptopID)->voicePriority);
    EXPECT_FALSE(device(dispatchComputerID)->voicePriority);

    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{7, Bytes(6, 0)}})), 1);
    for (const ConnectedDevice& d : client->devices()) {
        EXPECT_FALSE(d.voicePriority) << d.id.toStdString();
    }
}

TEST_F(DeviceEventTest, AudioPriorityChangesOneEntry) {
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{9, concat(phoneAddress, {0})}})), 1);
    EXPECT_FALSE(device(phoneID)->audioPriority);
    EXPECT_TRUE(device(laptopID)->audioPriority);
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{9, concat(macAddress, {1})}})), 1);
    EXPECT_TRUE(device(dispatchComputerID)->audioPriority);
    EXPECT_TRUE(device(laptopID)->audioPriority);
}

TEST_F(DeviceEventTest, AllThreeTagsInOnePacket) {
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{9, concat(laptopAddress, {0})},
                                                    {7, macAddress},
                                                    {5, concat(macAddress, {9})}})),
              3);
    EXPECT_FALSE(device(laptopID)->audioPriority);
    EXPECT_TRUE(device(dispatchComputerID)->voicePriority);
    EXPECT_FALSE(device(phoneID)->voicePriority);
    EXPECT_TRUE(device(dispatchComputerID)->isPlaying);
    EXPECT_EQ(client->computerIsStreaming(), true);
}

TEST_F(DeviceEventTest, MalformedTagsAreSkippedOneByOne) {
    const auto before = client->devices();
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {{5, phoneAddress},
                                                    {7, concat(laptopAddress, {1})},
                                                    {9, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                    {7, Bytes(6, 0)}})),
              0);
    EXPECT_EQ(client->devices(), before);
    EXPECT_EQ(apply(packet(CommandID::deviceEvent, {})), 0);
    // The well-formed tag of a packet counts even beside malformed ones.
    EXPECT_EQ(
        apply(packet(CommandID::deviceEvent, {{5, Bytes(8, 1)}, {9, concat(phoneAddress, {0})}})),
        1);
    EXPECT_FALSE(device(phoneID)->audioPriority);
}

TEST_F(DeviceEventTest, EventsNeverAddEntries) {
    client->apply(packet(CommandID::deviceEvent, {{5, concat(strangerAddress, {1})},
                                                  {7, strangerAddress},
                                                  {9, concat(strangerAddress, {1})}}));
    EXPECT_EQ(client->devices().size(), 3U);
}

TEST_F(DeviceEventTest, ThisComputerStream) {
    struct Row {
        std::uint8_t state;
        std::optional<bool> streaming;
        const char* line;
    };
    const std::vector<Row> rows{
        {0x09, true, "earbuds say audio from this computer is flowing (state 09)"},
        {0x01, false, "earbuds say audio from this computer is not flowing (state 01)"},
        {0x08, true, "earbuds say audio from this computer is flowing (state 08)"},
        {0x00, std::nullopt, "earbuds say audio from this computer is not flowing (state 00)"},
    };
    QStringList lines;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        client->apply(packet(CommandID::deviceEvent, {{5, concat(macAddress, {row.state})}}));
        EXPECT_EQ(client->computerIsStreaming(), row.streaming);
        EXPECT_EQ(device(dispatchComputerID)->isConnected, row.state != 0);
        lines << QString::fromLatin1(row.line);
    }
    EXPECT_EQ(logged(QStringLiteral("stream")), lines);
}

TEST_F(DeviceEventTest, ThisComputerIsRecognisedByIdNotByEntry) {
    // The event speaks of this computer's id even when the list has no entry for it.
    fresh();
    client->apply(packet(CommandID::deviceEvent, {{5, concat(macAddress, {9})}}));
    EXPECT_EQ(client->computerIsStreaming(), true);
    EXPECT_TRUE(client->devices().empty());
}

TEST_F(DeviceEventTest, EventLine) {
    client->apply(packet(CommandID::deviceEvent, {{5, concat(macAddress, {9})}, {3, {1, 2}}}));
    client->apply(packet(CommandID::deviceEvent, {{7, phoneAddress},
                                                  {9, concat(strangerAddress, {1})},
                                                  {7, laptopAddress},
                                                  {5, concat(phoneAddress, {0})},
                                                  {5, Bytes(6, 0)},
                                                  {200, {}}}));
    client->apply(packet(CommandID::deviceEvent, {}));
    EXPECT_EQ(
        logged(QStringLiteral("2b36")),
        (QStringList{
            QStringLiteral("p5 computer state 09 connected true streaming true | p3 length 2"),
            QStringLiteral("p7 voice priority phone-1 | p9 audio priority device-2 flag 01 | "
                           "p7 voice priority computer-3 | "
                           "p5 phone-1 state 00 connected false streaming false | "
                           "p5 length 6 | p200 length 0"),
            QStringLiteral("(no parameters)"),
        }));
}

TEST_F(DeviceEventTest, EventLineComesBeforeTheStreamLine) {
    client->apply(packet(CommandID::deviceEvent, {{5, concat(macAddress, {1})}}));
    QStringList order;
    for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
        order << line.mid(24).section(QLatin1Char(' '), 0, 0);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("[2b36]"), QStringLiteral("[stream]")}));
}

TEST_F(DeviceEventTest, BurstOfEventsWithoutAChannelIsHarmless) {
    // Without a channel the delayed host-list read fails quietly; the clock runs through every
    // pending delay, and a client that goes away with one pending leaves nothing behind.
    for (int i = 0; i < 3; ++i) {
        client->apply(packet(CommandID::deviceEvent, {{5, concat(phoneAddress, {1})}}));
        clock.advance(300ms);
    }
    clock.advance(700ms);
    EXPECT_EQ(client->devices().size(), 3U);
    EXPECT_EQ(client->pendingCount(), 0U);

    client->apply(packet(CommandID::deviceEvent, {}));
    client.reset();
    clock.advance(1s);
}

TEST_F(DispatchTest, BurstOfEventsCausesOneHostListReadAfterTheLast) {
    test::EmulatedEarbuds earbuds(clock);
    test::FakeBluetooth bluetooth;
    const QString address = QStringLiteral("AA:BB:CC:DD:EE:FF");
    bluetooth.addDevice({address, QStringLiteral("HUAWEI FreeBuds Pro 3"), true}, &earbuds);
    FreeBudsClient::Services services;
    services.clock = &clock;
    services.settings = store;
    const auto data = folder() / "data";
    services.batteryHistory = std::make_shared<BatteryHistory>([data] { return data; });
    services.usageStats = std::make_shared<UsageStats>([data] { return data; });
    FreeBudsClient connected(bluetooth.environment(), std::move(services));
    connected.start();
    clock.advance(10s); // open and the first read round
    ASSERT_EQ(connected.status(), FreeBudsClient::Status::connected);
    ASSERT_FALSE(connected.activeRound().has_value());
    earbuds.clearReceived();

    const auto hostListReads = [&] { return earbuds.received(CommandID::devices).size(); };
    for (int i = 0; i < 3; ++i) {
        earbuds.sendDeviceEvent(Items{{7, Bytes(6, 0)}});
        clock.advance(300ms);
    }
    // The third event came 0.3 s ago: its read is due 0.7 s after it.
    clock.advance(399ms);
    EXPECT_EQ(hostListReads(), 0U);
    clock.advance(1ms);
    EXPECT_EQ(hostListReads(), 1U);
    clock.advance(3s);
    EXPECT_EQ(hostListReads(), 1U);

    // An event without any usable item still asks again.
    earbuds.sendDeviceEvent(Items{{3, {1}}});
    clock.advance(1s);
    EXPECT_EQ(hostListReads(), 2U);
}

// ---- Everything else ----

TEST_F(DispatchTest, UnlistedCommandsAreIgnored) {
    for (const std::uint16_t command : {std::uint16_t{0x0000}, CommandID::setNoiseControl,
                                        CommandID::fitResultQuery, std::uint16_t{0xFFFF}}) {
        EXPECT_EQ(apply(packet(command, {{1, {1}}, {2, {1}}, {3, {1}}})), 0) << command;
    }
    EXPECT_EQ(DiagnosticLog::contents(), QString());
}

} // namespace
