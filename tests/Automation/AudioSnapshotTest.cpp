#include "Automation/AudioSnapshot.h"
#include "Automation/ComputerPlayback.h"
#include "Settings/MemorySettingsStore.h"

#include <gtest/gtest.h>

using namespace tavelin;
using namespace tavelin::ComputerPlayback;

namespace {

const QString earbuds = QStringLiteral("HUAWEI FreeBuds Pro 3");

AudioStream playing(const char* identity) {
    return AudioStream{QString::fromUtf8(identity), false, false};
}

class AudioSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override { SettingsStore::setStandard(store); }
    void TearDown() override { SettingsStore::setStandard(nullptr); }
    void ignore(const char* text) { store->setValue(ignoredAppsKey, QString::fromUtf8(text)); }

    std::shared_ptr<MemorySettingsStore> store = std::make_shared<MemorySettingsStore>();
};

} // namespace

TEST(AudioSnapshotMatch, OutputIsTheEarbudsWhenOneNameHoldsTheOtherInAnyCase) {
    struct Case {
        const char* output;
        const char* device;
        bool matches;
    };
    const Case cases[] = {
        {"HUAWEI FreeBuds Pro 3", "HUAWEI FreeBuds Pro 3", true},
        {"Headphones (huawei freebuds pro 3) A2DP", "HUAWEI FreeBuds Pro 3", true},
        {"FREEBUDS", "HUAWEI FreeBuds Pro 3", true},
        {"Built-in Audio Analog Stereo", "HUAWEI FreeBuds Pro 3", false},
        {"FreeBuds 5i", "HUAWEI FreeBuds Pro 3", false},
        // An output whose name cannot be read is never the earbuds.
        {"", "HUAWEI FreeBuds Pro 3", false},
        // No earbuds known: nothing matches, not even an output of the same name.
        {"HUAWEI FreeBuds Pro 3", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AudioSnapshot::outputIsEarbuds(QString::fromUtf8(c.output),
                                                 QString::fromUtf8(c.device)),
                  c.matches)
            << c.output << " / " << c.device;
    }
}

TEST(AudioSnapshotFacts, NoDefaultOutputReadsAsNoneWithoutStreams) {
    AudioFacts facts;
    facts.playback = {playing("com.spotify.client")};
    facts.recording = {playing("us.zoom.xos")};
    const AudioSnapshot snapshot = AudioSnapshot::from(facts, earbuds);
    EXPECT_EQ(snapshot, (AudioSnapshot{QStringLiteral("none"), false, {}, {}}));
}

TEST(AudioSnapshotFacts, StreamsAreListedOnlyWhenTheOutputIsTheEarbuds) {
    AudioFacts facts;
    facts.defaultOutput = QStringLiteral("Built-in Audio");
    facts.playback = {playing("com.spotify.client")};
    facts.recording = {playing("us.zoom.xos")};
    EXPECT_EQ(AudioSnapshot::from(facts, earbuds),
              (AudioSnapshot{QStringLiteral("Built-in Audio"), false, {}, {}}));

    facts.defaultOutput = QString();
    EXPECT_EQ(AudioSnapshot::from(facts, earbuds), (AudioSnapshot{QString(), false, {}, {}}));

    facts.defaultOutput = earbuds;
    EXPECT_EQ(AudioSnapshot::from(facts, QString()), (AudioSnapshot{earbuds, false, {}, {}}));
}

TEST(AudioSnapshotFacts, ListsAreDeduplicatedSortedWithCaseAndSkipPausedStreams) {
    AudioFacts facts;
    facts.defaultOutput = QStringLiteral("huawei freebuds pro 3");
    facts.playback = {
        playing("com.spotify.client"),
        AudioStream{QStringLiteral("firefox"), true, false}, // corked: holds the device, silent
        playing(""),
        playing("com.spotify.client"),
        playing("alpha"),
        playing("Zed"),
        playing(""),
    };
    facts.recording = {
        playing("us.zoom.xos"),
        playing(""), // no identity: left out
        AudioStream{QStringLiteral("org.pulseaudio.pavucontrol"), false, true}, // level meter
        AudioStream{QStringLiteral("org.example.recorder"), true, false},       // corked
        playing("us.zoom.xos"),
        playing("Audacity"),
    };
    const AudioSnapshot snapshot = AudioSnapshot::from(facts, earbuds);
    EXPECT_EQ(snapshot.outputName, QStringLiteral("huawei freebuds pro 3"));
    EXPECT_TRUE(snapshot.onEarbuds);
    EXPECT_EQ(snapshot.outputs, (QStringList{"Zed", "alpha", "com.spotify.client", "unknown"}));
    EXPECT_EQ(snapshot.inputs, (QStringList{"Audacity", "us.zoom.xos"}));
}

TEST_F(AudioSnapshotTest, MusicLeavesOutIgnoredOwnCallSystemAndRecordingApplications) {
    struct Case {
        const char* name;
        QStringList outputs;
        QStringList inputs;
        const char* ignored;
        QStringList music;
    };
    const Case cases[] = {
        {"plain players keep their order",
         {"com.spotify.client", "org.mozilla.firefox", "unknown"},
         {},
         "",
         {"com.spotify.client", "org.mozilla.firefox", "unknown"}},
        {"ignored entries are case-insensitive prefixes",
         {"com.spotify.client", "org.mozilla.firefox"},
         {},
         "COM.SPOTIFY",
         {"org.mozilla.firefox"}},
        {"an ignored line with a leading blank matches nothing",
         {"com.spotify.client"},
         {},
         " com.spotify",
         {"com.spotify.client"}},
        {"empty lines of the stored text are no entries",
         {"com.spotify.client", "unknown"},
         {},
         "\n\nunk\n",
         {"com.spotify.client"}},
        {"this program's own sound is never music",
         {"tavelin", "tavelin.helper"},
         {},
         "",
         {"tavelin.helper"}},
        {"call applications are compared with case",
         {"com.apple.FaceTime", "com.apple.facetime", "us.zoom.xos", "com.microsoft.teams2",
          "com.cisco.webexmeetingsapp", "com.apple.avconferenced"},
         {},
         "",
         {"com.apple.facetime"}},
        {"system sounds are never music",
         {"com.apple.systemsoundserverd", "systemsoundserverd", "org.example.sounds"},
         {},
         "",
         {"org.example.sounds"}},
        {"an application that records while it plays is in a call",
         {"com.google.Chrome", "com.spotify.client"},
         {"com.google.Chrome"},
         "",
         {"com.spotify.client"}},
    };
    for (const Case& c : cases) {
        ignore(c.ignored);
        const AudioSnapshot snapshot{QStringLiteral("FreeBuds"), true, c.outputs, c.inputs};
        EXPECT_EQ(snapshot.music(), c.music) << c.name;
    }
}

TEST_F(AudioSnapshotTest, MusicReadsTheIgnoredListAnewEveryTime) {
    const AudioSnapshot snapshot{QStringLiteral("FreeBuds"), true, {"com.spotify.client"}, {}};
    EXPECT_EQ(snapshot.music(), QStringList{"com.spotify.client"});
    ignore("com.spotify.client");
    EXPECT_TRUE(snapshot.music().isEmpty());
    store->remove(ignoredAppsKey);
    EXPECT_EQ(snapshot.music(), QStringList{"com.spotify.client"});

    // The stored list can be replaced as a whole.
    const auto saved = ignoredApps;
    ignoredApps = [] { return QStringList{QStringLiteral("com.spotify")}; };
    EXPECT_TRUE(snapshot.music().isEmpty());
    ignoredApps = saved;
}

TEST_F(AudioSnapshotTest, DescriptionLine) {
    EXPECT_EQ(describeAudio(AudioSnapshot::from(AudioFacts{}, earbuds)),
              QStringLiteral("output \"none\" (not the earbuds), playing [], ignored [], "
                             "recording []"));

    ignore("org.mozilla");
    const AudioSnapshot snapshot{
        earbuds,
        true,
        {"com.spotify.client", "org.mozilla.firefox", "unknown", "us.zoom.xos"},
        {"us.zoom.xos"}};
    EXPECT_EQ(describeAudio(snapshot),
              QStringLiteral("output \"HUAWEI FreeBuds Pro 3\" (earbuds), playing "
                             "[com.spotify.client, unknown], ignored [org.mozilla.firefox, "
                             "us.zoom.xos], recording [us.zoom.xos]"));
}
