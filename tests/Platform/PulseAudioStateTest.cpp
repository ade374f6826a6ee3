#include "Platform/PulseAudioState.h"

#include <gtest/gtest.h>

using namespace tavelin;
using tavelin::ComputerPlayback::AudioStream;

namespace {

/// A server with an output and its monitor, a microphone, a playing and a paused stream, a
/// recording and a level meter.
PulseAudioState sample() {
    PulseAudioState state;
    state.ready = true;
    state.defaultSink = "out";
    state.defaultSource = "mic";
    state.sinks[0] = {"out", QStringLiteral("Speakers")};
    state.sources[0] = {"out.monitor", QStringLiteral("Monitor of Speakers"), {}, {}, true};
    state.sources[1] = {"mic", QStringLiteral("Microphone"), "pci", {}, false};
    state.sinkInputs[4] = {QStringLiteral("org.example.Player"), false, 0};
    state.sinkInputs[2] = {QStringLiteral("org.example.Paused"), true, 0};
    state.sourceOutputs[7] = {QStringLiteral("org.example.Meter"), false, 0};
    state.sourceOutputs[8] = {QStringLiteral("org.example.Recorder"), false, 1};
    return state;
}

} // namespace

TEST(PulseAudioState, GivesTheFactsInTheServersOrderWithMonitorsMarked) {
    const std::optional<ComputerPlayback::AudioFacts> facts = sample().audioFacts();
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->defaultOutput, QStringLiteral("Speakers"));
    ASSERT_EQ(facts->playback.size(), 2u);
    EXPECT_EQ(facts->playback[0].identity, QStringLiteral("org.example.Paused"));
    EXPECT_TRUE(facts->playback[0].corked);
    EXPECT_EQ(facts->playback[1].identity, QStringLiteral("org.example.Player"));
    ASSERT_EQ(facts->recording.size(), 2u);
    EXPECT_TRUE(facts->recording[0].fromMonitor);
    EXPECT_FALSE(facts->recording[1].fromMonitor);
    EXPECT_EQ(sample().inputs(),
              (std::vector<AudioInputDevice>{{1, QStringLiteral("Microphone"), true}}));
    EXPECT_EQ(sample().defaultInput(), (AudioInputDevice{1, QStringLiteral("Microphone"), true}));
}

TEST(PulseAudioState, DefaultsThatNameNothingOrAMonitorAreNoDevice) {
    PulseAudioState state = sample();
    state.defaultSink = "gone";
    state.defaultSource = "out.monitor";
    EXPECT_EQ(state.audioFacts()->defaultOutput, std::nullopt);
    EXPECT_EQ(state.defaultOutput(), std::nullopt);
    EXPECT_EQ(state.defaultInput(), std::nullopt);
    state.defaultSource.clear();
    EXPECT_EQ(state.defaultInput(), std::nullopt);
}

TEST(PulseAudioState, NothingCountsBeforeTheServerWasReadWhole) {
    PulseAudioState state = sample();
    state.ready = false;
    EXPECT_EQ(state.audioFacts(), std::nullopt);
    EXPECT_EQ(state.defaultOutput(), std::nullopt);
    EXPECT_TRUE(state.inputs().empty());
    EXPECT_EQ(state.defaultInput(), std::nullopt);
}

TEST(PulseAudioState, BuiltInMeansOnTheComputersOwnBusAndNeverBluetoothOrUSB) {
    struct Case {
        const char* bus;
        const char* formFactor;
        bool builtIn;
    };
    const Case cases[] = {
        {"pci", "", true},          {"platform", "", true},
        {"", "internal", true},     {"pci", "headset", true},
        {"usb", "internal", false}, {"bluetooth", "internal", false},
        {"bluetooth", "", false},   {"", "", false},
        {"", "webcam", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PulseAudioState::isBuiltIn(c.bus, c.formFactor), c.builtIn)
            << c.bus << " " << c.formFactor;
    }
}
