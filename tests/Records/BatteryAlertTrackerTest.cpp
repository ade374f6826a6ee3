#include "Records/BatteryAlertTracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tavelin {

void PrintTo(const BatteryAlert& alert, std::ostream* out);
void PrintTo(const BatteryAlert& alert, std::ostream* out) {
    if (const auto* earbuds = std::get_if<BatteryAlert::Earbuds>(&alert.value)) {
        *out << "earbuds(threshold: " << earbuds->threshold << ", level: " << earbuds->level << ")";
    } else {
        *out << "caseLow(level: " << std::get<BatteryAlert::CaseLow>(alert.value).level << ")";
    }
}

namespace {

// One reading: levels, then the charging flags as letters ("L", "R", "C"), then the overall
// level.
BatteryState reading(std::optional<int> left, std::optional<int> right,
                     std::optional<int> caseLevel = std::nullopt, std::string_view charging = "",
                     std::optional<int> global = std::nullopt) {
    BatteryState state;
    state.global = global;
    state.left = left;
    state.right = right;
    state.caseLevel = caseLevel;
    state.chargingLeft = charging.find('L') != std::string_view::npos;
    state.chargingRight = charging.find('R') != std::string_view::npos;
    state.chargingCase = charging.find('C') != std::string_view::npos;
    return state;
}

struct Step {
    BatteryState reading;
    std::vector<BatteryAlert> expected;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

constexpr std::nullopt_t none = std::nullopt;

BatteryAlert earbuds(int threshold, int level) {
    return BatteryAlert::earbuds(threshold, level);
}
BatteryAlert caseLow(int level) {
    return BatteryAlert::caseLow(level);
}

TEST(BatteryAlertTracker, SequencesOfReadings) {
    const std::vector<Sequence> sequences = {
        {"above every threshold", {{reading(25, 30, none), {}}}},
        {"each crossing once, re-armed only above the level",
         {
             {reading(20, 30), {earbuds(20, 20)}},
             {reading(20, 30), {}},
             {reading(19, 30), {}},
             {reading(10, 30), {earbuds(10, 10)}},
             {reading(15, 30), {}}, // re-arms 10, 20 stays announced
             {reading(10, 30), {earbuds(10, 10)}},
             {reading(20, 30), {}},
             {reading(21, 30), {}}, // re-arms 20
             {reading(20, 30), {earbuds(20, 20)}},
         }},
        {"a fall past both thresholds alerts once, for the lower",
         {
             {reading(8, 30), {earbuds(10, 8)}},
             {reading(20, 30), {}}, // re-arms 10 only
             {reading(9, 30), {earbuds(10, 9)}},
         }},
        {"tie picks the left earbud and its charging flag",
         {
             {reading(15, 15, none, "L"), {}},
             {reading(15, 15, none, "R"), {earbuds(20, 15)}},
         }},
        {"the lower earbud charging gives nothing",
         {
             {reading(15, 18, none, "L"), {}},
             {reading(18, 15, none, "R"), {}},
             {reading(16, 15, none), {earbuds(20, 15)}},
         }},
        {"charging re-arms but does not announce",
         {
             {reading(15, none), {earbuds(20, 15)}},
             {reading(25, none, none, "L"), {}},
             {reading(15, none), {earbuds(20, 15)}},
         }},
        {"charging first, then the same level not charging",
         {
             {reading(15, none, none, "L"), {}},
             {reading(15, none), {earbuds(20, 15)}},
         }},
        {"only the right earbud", {{reading(none, 12), {earbuds(20, 12)}}}},
        {"the overall level when neither earbud is known",
         {
             {reading(none, none, none, "LR", 12), {earbuds(20, 12)}},
             {reading(none, none, none, "", 12), {}},
         }},
        {"no level at all leaves the earbud memory alone",
         {
             {reading(15, 30), {earbuds(20, 15)}},
             {reading(none, none, 50), {}},
             {reading(15, 30), {}},
         }},
        {"case alerts below its threshold and re-arms at it",
         {
             {reading(none, none, 25), {}},
             {reading(none, none, 19), {caseLow(19)}},
             {reading(none, none, 15), {}},
             {reading(none, none), {}}, // an absent case level changes nothing
             {reading(none, none, 15), {}},
             {reading(none, none, 20), {}},
             {reading(none, none, 19), {caseLow(19)}},
         }},
        {"case at its threshold does not alert", {{reading(none, none, 20), {}}}},
        {"charging case is not marked",
         {
             {reading(none, none, 10, "C"), {}},
             {reading(none, none, 10), {caseLow(10)}},
         }},
        {"earbuds and case together, earbuds first",
         {
             {reading(50, 50, 50), {}},
             {reading(10, 50, 5), {earbuds(10, 10), caseLow(5)}},
         }},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        BatteryAlertTracker tracker;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "reading " << i);
            EXPECT_EQ(tracker.alerts(sequence.steps[i].reading), sequence.steps[i].expected);
        }
    }
}

TEST(BatteryAlert, EqualityAndHashFollowCaseAndValues) {
    EXPECT_EQ(earbuds(20, 15), earbuds(20, 15));
    EXPECT_NE(earbuds(20, 15), earbuds(10, 15));
    EXPECT_NE(earbuds(20, 15), earbuds(20, 14));
    EXPECT_NE(caseLow(15), caseLow(14));
    const std::unordered_set<BatteryAlert> set = {earbuds(20, 15), earbuds(20, 15), caseLow(15),
                                                  earbuds(10, 15)};
    EXPECT_EQ(set.size(), 3u);
}

} // namespace
} // namespace tavelin
