#include "Model/Labels.h"

#include <gtest/gtest.h>

using namespace tavelin;

TEST(Labels, PresetsHaveTheirNames) {
    const std::vector<std::pair<EqualizerPreset, const char*>> table{
        {EqualizerPreset::adaptive, "Adaptive EQ"}, {EqualizerPreset::balanced, "Balanced"},
        {EqualizerPreset::voice, "Voice"},          {EqualizerPreset::bass, "Bass"},
        {EqualizerPreset::classic, "Classic"},      {EqualizerPreset::movie, "Movie"},
        {EqualizerPreset::podcast, "Podcast"},      {EqualizerPreset::games, "Games"},
        {EqualizerPreset::impact, "Impact"},
    };
    ASSERT_EQ(table.size(), allCases<EqualizerPreset>().size());
    for (const auto& [preset, text] : table) {
        EXPECT_EQ(Labels::equalizer(preset), QString::fromUtf8(text));
    }
}

TEST(Labels, PinchActionsAndNoiseControlCycles) {
    const std::vector<std::pair<int, const char*>> pinch{
        {0, "Answer / end call"}, {1, "Reject call"},    {2, "Play / Pause"}, {3, "Previous track"},
        {4, "Next track"},        {-1, "Nothing"},       {5, "Action 5"},     {-2, "Action -2"},
        {127, "Action 127"},      {-128, "Action -128"},
    };
    for (const auto& [code, text] : pinch) {
        EXPECT_EQ(Labels::pinch(static_cast<std::int8_t>(code)), QString::fromUtf8(text)) << code;
    }
    // The earbuds send "nothing" as the byte 0xFF.
    EXPECT_EQ(Labels::pinch(static_cast<std::int8_t>(std::uint8_t{0xFF})),
              QStringLiteral("Nothing"));

    const std::vector<std::pair<int, const char*>> cycles{
        {1, "Off \u2194 Noise cancelling"},
        {2, "Off \u2194 Noise cancelling \u2194 Awareness"},
        {3, "Noise cancelling \u2194 Awareness"},
        {4, "Off \u2194 Awareness"},
        {0, "Mode 0"},
        {-1, "Mode -1"},
    };
    for (const auto& [code, text] : cycles) {
        EXPECT_EQ(Labels::ancCycle(static_cast<std::int8_t>(code)), QString::fromUtf8(text))
            << code;
    }
}

TEST(Labels, EqualizerNamePrefersPresetsThenProfilesByStoredName) {
    const std::vector<CustomEqualizer> custom{
        {201, QStringLiteral("Shadowed"), CustomEqualizer::flat()},
        {100, QStringLiteral("  Mine \u00e9 "), CustomEqualizer::flat()},
        {100, QStringLiteral("Second"), CustomEqualizer::flat()},
    };
    EXPECT_EQ(Labels::equalizerName(201, custom), QStringLiteral("Classic"));
    EXPECT_EQ(Labels::equalizerName(17, custom), QStringLiteral("Adaptive EQ"));
    EXPECT_EQ(Labels::equalizerName(100, custom), QStringLiteral("  Mine \u00e9 "))
        << "the first profile with the id, unchanged";
    EXPECT_EQ(Labels::equalizerName(150, custom), QStringLiteral("Preset 150"));
    EXPECT_EQ(Labels::equalizerName(0, {}), QStringLiteral("Preset 0"));
}

TEST(Labels, ViewsPassPlainNumbers) {
    const Labels labels;
    EXPECT_EQ(labels.equalizer(QVariant(5)), QStringLiteral("Balanced"));
    EXPECT_EQ(labels.equalizer(QVariant(6)), QString()) << "no preset has that code";
    EXPECT_EQ(labels.pinch(QVariant(255)), QStringLiteral("Nothing")) << "the unsigned byte";
    EXPECT_EQ(labels.pinch(QVariant(-1)), QStringLiteral("Nothing"));
    EXPECT_EQ(labels.pinch(QVariant(4.0)), QStringLiteral("Next track")) << "JS numbers";
    EXPECT_EQ(labels.pinch(QVariant()), QString()) << "undefined";
    EXPECT_EQ(labels.pinch(QVariant(2.5)), QString());
    EXPECT_EQ(labels.pinch(QVariant(1000)), QString());
    EXPECT_EQ(labels.ancCycle(QVariant(3)), QStringLiteral("Noise cancelling \u2194 Awareness"));

    const QVariantList custom{
        QVariant::fromValue(CustomEqualizer{101, QStringLiteral("Desk"), CustomEqualizer::flat()})};
    EXPECT_EQ(labels.equalizerName(QVariant(101), custom), QStringLiteral("Desk"));
    EXPECT_EQ(labels.equalizerName(QVariant(9), custom), QStringLiteral("Voice"));
    EXPECT_EQ(labels.equalizerName(QVariant(102), custom), QStringLiteral("Preset 102"));
    EXPECT_EQ(labels.equalizerName(QVariant(), custom), QString());
}
