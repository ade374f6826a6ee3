#include "Client/RestoreStep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

using namespace tavelin;

namespace {

using Steps = std::vector<std::string>;

std::vector<std::int64_t> gains(std::int64_t first) {
    std::vector<std::int64_t> out(10, 0);
    out[0] = first;
    return out;
}

/// The steps as text, or the problem's text.
Steps planned(const SettingsBackup& file, const SettingsBackup& now) {
    const auto plan = RestoreStep::plan(file, now);
    if (const auto* problem = std::get_if<SettingsBackupProblem>(&plan)) {
        return {"problem: " + problem->message().toStdString()};
    }
    Steps out;
    for (const RestoreStep& step : std::get<std::vector<RestoreStep>>(plan)) {
        out.push_back(step.description().toStdString());
    }
    return out;
}

} // namespace

TEST(RestorePlan, EverySettingInItsPlace) {
    SettingsBackup file;
    file.customProfiles = {{101, "Voices", gains(5)}, {100, "Bass", gains(-5)}};
    file.ancMode = 1;
    file.cancellationLevel = 2;
    file.awarenessLevel = 4;
    file.adaptiveIntensity = 7;
    file.spatialAudio = 2;
    file.soundPreference = 1;
    file.adaptiveVolume = true;
    file.conversationAwareness = false;
    file.singleEarbudANC = true;
    file.headControl = false;
    file.autoPause = true;
    file.lowLatency = false;
    file.multiConnect = true;
    file.caseTone = false;
    file.caseOpeningTone = true;
    file.pinch = {{1, true, 1}, {0, false, -1}};
    file.pinchHoldLeft = 6;
    file.pinchHoldRight = 5;
    file.doubleTap = 1;
    file.doubleTapInCall = 0;
    file.tripleTapLeft = 7;
    file.tripleTapRight = 2;
    file.holdLeft = 10;
    file.holdRight = 0;
    file.ancCycle = 4;
    file.swipe = -1;
    file.equalizer = 100;

    // Nothing read yet: every setting the file holds is written, in this order.
    EXPECT_EQ(planned(file, SettingsBackup()), (Steps{"customProfile 101",
                                                      "customProfile 100",
                                                      "awarenessLevel 4",
                                                      "adaptiveIntensity 7",
                                                      "cancellationLevel 2",
                                                      "spatialAudio 2",
                                                      "soundPreference 1",
                                                      "adaptiveVolume 1",
                                                      "conversationAwareness 0",
                                                      "singleEarbudANC 1",
                                                      "headControl 0",
                                                      "autoPause 1",
                                                      "lowLatency 0",
                                                      "multiConnect 1",
                                                      "caseTone 0",
                                                      "caseOpeningTone 1",
                                                      "pinch 1 inCall 1",
                                                      "pinch 0 notInCall -1",
                                                      "pinchHoldLeft 6",
                                                      "pinchHoldRight 5",
                                                      "doubleTap 1",
                                                      "doubleTapInCall 0",
                                                      "tripleTapLeft 7",
                                                      "tripleTapRight 2",
                                                      "holdLeft 10",
                                                      "holdRight 0",
                                                      "ancCycle 4",
                                                      "swipe -1",
                                                      "equalizer 100"}));
    // The same state on the earbuds: nothing to write.
    EXPECT_EQ(planned(file, file), Steps{});
}

TEST(RestorePlan, NoiseControlLevelsAndMode) {
    struct Row {
        const char* label;
        std::function<void(SettingsBackup& file, SettingsBackup& now)> setup;
        Steps expected;
    };
    const std::vector<Row> rows{
        {"levels of the other mode first; the last level already ends in the target",
         [](auto& f, auto& n) {
             n.ancMode = 1;
             n.cancellationLevel = 0;
             n.awarenessLevel = 2;
             f.ancMode = 2;
             f.awarenessLevel = 1;
             f.cancellationLevel = 2;
         },
         {"cancellationLevel 2", "awarenessLevel 1"}},
        {"no mode in the file and none read: levels only",
         [](auto& f, auto&) { f.cancellationLevel = 1; },
         {"cancellationLevel 1"}},
        {"no mode in the file: the earbuds' mode is the target",
         [](auto& f, auto& n) {
             n.ancMode = 1;
             f.cancellationLevel = 1;
             f.awarenessLevel = 1;
         },
         {"awarenessLevel 1", "cancellationLevel 1"}},
        {"off after a level",
         [](auto& f, auto& n) {
             n.cancellationLevel = 0;
             f.ancMode = 0;
             f.cancellationLevel = 3;
         },
         {"cancellationLevel 3", "ancMode 0"}},
        {"target of a level that is not written",
         [](auto& f, auto& n) {
             n.ancMode = 1;
             n.cancellationLevel = 0;
             f.ancMode = 2;
             f.cancellationLevel = 3;
         },
         {"cancellationLevel 3", "ancMode 2"}},
        {"mode already set",
         [](auto& f, auto& n) {
             n.ancMode = 1;
             f.ancMode = 1;
         },
         {}},
        {"mode not read yet", [](auto& f, auto&) { f.ancMode = 1; }, {"ancMode 1"}},
        {"intensity only with the adaptive level",
         [](auto& f, auto& n) {
             n.awarenessLevel = 2;
             f.awarenessLevel = 2;
             f.adaptiveIntensity = 7;
         },
         {}},
        {"intensity alone when the adaptive level is set",
         [](auto& f, auto& n) {
             n.ancMode = 2;
             n.awarenessLevel = 4;
             n.adaptiveIntensity = 3;
             f.awarenessLevel = 4;
             f.adaptiveIntensity = 7;
         },
         {"adaptiveIntensity 7"}},
        {"codes of no case add nothing",
         [](auto& f, auto&) {
             f.ancMode = 5;
             f.cancellationLevel = 9;
             f.awarenessLevel = 3;
             f.spatialAudio = 7;
             f.soundPreference = 2;
             f.pinch = {{4, false, 2}};
         },
         {}},
    };
    for (const Row& row : rows) {
        SettingsBackup file;
        SettingsBackup now;
        row.setup(file, now);
        EXPECT_EQ(planned(file, now), row.expected) << row.label;
    }
}

TEST(RestorePlan, ProfilesAndTheActiveEqualizer) {
    const SettingsBackup::Profile bass{100, "Bass", gains(-5)};
    struct Row {
        const char* label;
        std::vector<SettingsBackup::Profile> file;
        std::vector<SettingsBackup::Profile> now;
        std::optional<std::int64_t> nowEqualizer;
        Steps expected;
    };
    const std::vector<Row> rows{
        {"same profile, same selection", {bass}, {bass}, 100, {}},
        {"renamed profile is saved, then selected again",
         {bass},
         {{100, "Old", gains(-5)}},
         100,
         {"customProfile 100", "equalizer 100"}},
        {"other gains",
         {bass},
         {{100, "Bass", gains(5)}},
         100,
         {"customProfile 100", "equalizer 100"}},
        {"six profiles in all",
         {{100, "A", gains(0)}, {101, "B", gains(0)}, {102, "C", gains(0)}},
         {{103, "D", gains(0)}, {104, "E", gains(0)}, {105, "F", gains(0)}},
         5,
         {"problem: The earbuds cannot hold all the profiles in this file. Delete a profile "
          "and try again."}},
        {"five in all, profiles the file lacks stay",
         {{100, "A", gains(0)}, {101, "B", gains(0)}},
         {{100, "A", gains(0)}, {103, "D", gains(0)}, {104, "E", gains(0)}, {105, "F", gains(0)}},
         100,
         {"customProfile 101", "equalizer 100"}},
    };
    for (const Row& row : rows) {
        SettingsBackup file;
        file.customProfiles = row.file;
        file.equalizer = 100;
        SettingsBackup now;
        now.customProfiles = row.now;
        now.equalizer = row.nowEqualizer;
        EXPECT_EQ(planned(file, now), row.expected) << row.label;
    }
}

TEST(RestorePlan, PinchEntriesEqualToTheEarbudsAreSkipped) {
    SettingsBackup file;
    file.pinch = {{0, false, 2}, {1, false, 4}, {0, true, -1}};
    SettingsBackup now;
    now.pinch = {{0, false, 2}, {1, false, -1}};
    EXPECT_EQ(planned(file, now), (Steps{"pinch 1 notInCall 4", "pinch 0 inCall -1"}));
}
