#include "Client/SettingsBackup.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace tavelin;

namespace tavelin {
void PrintTo(const SettingsBackupProblem& problem, std::ostream* out);
void PrintTo(const SettingsBackupProblem& problem, std::ostream* out) {
    *out << problem.message().toStdString() << " [" << problem.value().toStdString() << ' '
         << problem.version() << ']';
}
} // namespace tavelin

namespace {

using Problem = SettingsBackup::Problem;

/// The record of a client that knows everything but the adaptive intensity, with one
/// profile and five pinch assignments.
SettingsBackup fullRecord() {
    SettingsBackup b;
    b.adaptiveVolume = false;
    b.ancCycle = 2;
    b.ancMode = 1;
    b.autoPause = true;
    b.awarenessLevel = 2;
    b.cancellationLevel = 3;
    b.caseOpeningTone = true;
    b.caseTone = false;
    b.conversationAwareness = true;
    b.customProfiles = {
        {100, QStringLiteral("Bass boost"), {-10, -5, 0, 5, 10, 10, 5, 0, -5, -10}}};
    b.doubleTap = 1;
    b.doubleTapInCall = 0;
    b.equalizer = 100;
    b.headControl = false;
    b.holdLeft = 10;
    b.holdRight = 0;
    b.lowLatency = false;
    b.multiConnect = true;
    b.pinch = {{0, false, 2}, {0, true, 0}, {1, false, 4}, {1, true, 1}, {2, false, 3}};
    b.pinchHoldLeft = 6;
    b.pinchHoldRight = 5;
    b.singleEarbudANC = false;
    b.soundPreference = 1;
    b.spatialAudio = 0;
    b.swipe = 0;
    b.tripleTapLeft = 7;
    b.tripleTapRight = 2;
    return b;
}

/// The keys of the document's top level, in the order written.
QStringList topLevelKeys(const QByteArray& document) {
    QStringList keys;
    const QRegularExpression line(QStringLiteral("^    \"(\\w+)\":"),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(QString::fromUtf8(document)); it.hasNext();) {
        keys << it.next().captured(1);
    }
    return keys;
}

std::optional<Problem> problemOf(const std::variant<SettingsBackup, Problem>& result) {
    if (const auto* p = std::get_if<Problem>(&result)) {
        return *p;
    }
    return std::nullopt;
}

QByteArray withMinimal(const char* members) {
    QByteArray out(R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], )"
                   R"("pinch": [])");
    if (*members) {
        out += ", ";
        out += members;
    }
    return out + "}";
}

} // namespace

TEST(SettingsBackup, EmptyRecordWritesOnlyTheRequiredKeysAndReadsBack) {
    const SettingsBackup empty;
    const QByteArray bytes = empty.encoded();
    EXPECT_EQ(topLevelKeys(bytes), QStringList({"customProfiles", "format", "pinch", "version"}));
    EXPECT_FALSE(bytes.contains("null"));
    const auto back = SettingsBackup::decode(bytes);
    ASSERT_TRUE(std::holds_alternative<SettingsBackup>(back));
    EXPECT_EQ(std::get<SettingsBackup>(back), empty);
}

TEST(SettingsBackup, FullRecordIsWrittenWithSortedKeysAndReadsBackEqual) {
    const SettingsBackup full = fullRecord();
    const QByteArray bytes = full.encoded();
    EXPECT_EQ(topLevelKeys(bytes),
              QStringList({"adaptiveVolume",  "ancCycle",        "ancMode",
                           "autoPause",       "awarenessLevel",  "cancellationLevel",
                           "caseOpeningTone", "caseTone",        "conversationAwareness",
                           "customProfiles",  "doubleTap",       "doubleTapInCall",
                           "equalizer",       "format",          "headControl",
                           "holdLeft",        "holdRight",       "lowLatency",
                           "multiConnect",    "pinch",           "pinchHoldLeft",
                           "pinchHoldRight",  "singleEarbudANC", "soundPreference",
                           "spatialAudio",    "swipe",           "tripleTapLeft",
                           "tripleTapRight",  "version"}));
    // Nested objects are sorted too, and the pinch list keeps its order.
    const QString text = QString::fromUtf8(bytes);
    EXPECT_LT(text.indexOf("\"gains\""), text.indexOf("\"id\""));
    EXPECT_LT(text.indexOf("\"id\""), text.indexOf("\"name\""));
    EXPECT_TRUE(text.contains(QRegularExpression(
        R"("code": 2,\s*"inCall": false,\s*"kind": 0\s*\},\s*\{\s*"code": 0,\s*"inCall": true)")));
    const auto back = SettingsBackup::decode(bytes);
    ASSERT_TRUE(std::holds_alternative<SettingsBackup>(back)) << text.toStdString();
    EXPECT_EQ(std::get<SettingsBackup>(back), full);
}

TEST(SettingsBackup, ReadingRefusesWhatIsNotASettingsFile) {
    struct Row {
        const char* label;
        QByteArray bytes;
        std::optional<Problem> expected;
    };
    const std::optional<Problem> ok;
    const Problem notFile = Problem::notASettingsFile();
    const std::vector<Row> rows{
        {"null optional reads as absent", withMinimal(R"("ancMode": null)"), ok},
        {"unknown key ignored", withMinimal(R"("colour": "red", "ancMode": 2)"), ok},
        {"largest 64-bit number read whole and refused by its range",
         withMinimal(R"("ancMode": 9223372036854775807)"), Problem::outOfRange("ancMode")},
        {"lowest 64-bit number read whole and refused by its range",
         withMinimal(R"("ancMode": -9223372036854775808)"), Problem::outOfRange("ancMode")},
        {"not JSON", "tavelin-settings", notFile},
        {"top level not an object", "[1, 2]", notFile},
        {"missing pinch", R"({"format": "tavelin-settings", "version": 1, "customProfiles": []})",
         notFile},
        {"missing version", R"({"format": "tavelin-settings", "customProfiles": [], "pinch": []})",
         notFile},
        {"null required key",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": null, "pinch": []})",
         notFile},
        {"text for a number", withMinimal(R"("ancMode": "1")"), notFile},
        {"number above 64 bits", withMinimal(R"("ancMode": 9223372036854775808)"), notFile},
        {"number below 64 bits", withMinimal(R"("ancMode": -9223372036854775809)"), notFile},
        {"fraction", withMinimal(R"("ancMode": 1.5)"), notFile},
        {"number for a switch", withMinimal(R"("autoPause": 1)"), notFile},
        {"switch for a number", withMinimal(R"("doubleTap": true)"), notFile},
        {"profile without gains",
         R"({"format": "tavelin-settings", "version": 1, "pinch": [],
             "customProfiles": [{"id": 100, "name": "A"}]})",
         notFile},
        {"pinch entry with text kind",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [],
             "pinch": [{"kind": "0", "inCall": false, "code": 2}]})",
         notFile},
        {"lone surrogate in a name",
         R"({"format": "tavelin-settings", "version": 1, "pinch": [],
             "customProfiles": [{"id": 100, "name": "A\ud800", "gains": [0,0,0,0,0,0,0,0,0,0]}]})",
         notFile},
        {"format in another case",
         R"({"format": "Tavelin-settings", "version": 1, "customProfiles": [], "pinch": []})",
         notFile},
        {"format with a trailing blank",
         R"({"format": "tavelin-settings ", "version": 1, "customProfiles": [], "pinch": []})",
         notFile},
        {"newer version", R"({"format": "tavelin-settings", "version": 2, "customProfiles": [],
                              "pinch": []})",
         Problem::unsupportedVersion(2)},
        {"older version", R"({"format": "tavelin-settings", "version": 0, "customProfiles": [],
                              "pinch": []})",
         Problem::unsupportedVersion(0)},
        {"newer version of another shape is no settings file",
         R"({"format": "tavelin-settings", "version": 2, "customProfiles": [], "pinch": [1]})",
         notFile},
        // A number, a text or an object where a list belongs is no list, not even an empty
        // one, whatever the number.
        {"fraction for the pinch list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": 2.5})",
         notFile},
        {"number past every double for the pinch list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": 1e400})",
         notFile},
        {"negative fraction for the pinch list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": -0.5})",
         notFile},
        {"whole number for the pinch list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": 2})",
         notFile},
        {"fraction for the profile list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": 0.5, "pinch": []})",
         notFile},
        {"text for the profile list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": "[]", "pinch": []})",
         notFile},
        {"object for the pinch list",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": {}})",
         notFile},
        {"fraction for a profile",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [0.5], "pinch": []})",
         notFile},
        {"list for a pinch entry",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [], "pinch": [[]]})",
         notFile},
        {"fraction for a profile's gains",
         R"({"format": "tavelin-settings", "version": 1, "pinch": [],
             "customProfiles": [{"id": 100, "name": "A", "gains": 1e400}]})",
         notFile},
        {"object for a profile's gains",
         R"({"format": "tavelin-settings", "version": 1, "pinch": [],
             "customProfiles": [{"id": 100, "name": "A", "gains": {}}]})",
         notFile},
        {"fraction for a name",
         R"({"format": "tavelin-settings", "version": 1, "pinch": [],
             "customProfiles": [{"id": 100, "name": 2.5, "gains": [0,0,0,0,0,0,0,0,0,0]}]})",
         notFile},
        {"fraction for the format tag",
         R"({"format": 1e400, "version": 1, "customProfiles": [], "pinch": []})", notFile},
        {"fraction for a switch", withMinimal(R"("autoPause": 0.5)"), notFile},
        {"fraction for a pinch call flag",
         R"({"format": "tavelin-settings", "version": 1, "customProfiles": [],
             "pinch": [{"kind": 0, "inCall": -0.5, "code": 2}]})",
         notFile},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(problemOf(SettingsBackup::decode(row.bytes)), row.expected) << row.label;
    }
}

TEST(SettingsBackup, SizeLimitIsCheckedBeforeParsing) {
    QByteArray justBelow = withMinimal("");
    justBelow += QByteArray(SettingsBackup::maxFileBytes - 1 - justBelow.size(), ' ');
    ASSERT_EQ(justBelow.size(), 999'999);
    EXPECT_EQ(problemOf(SettingsBackup::decode(justBelow)), std::nullopt);
    const QByteArray atLimit = justBelow + ' ';
    EXPECT_EQ(problemOf(SettingsBackup::decode(atLimit)), Problem::notASettingsFile());
}

TEST(SettingsBackup, ValidationFindsTheFirstProblemOnWholeNumbers) {
    using Edit = std::function<void(SettingsBackup&)>;
    struct Row {
        const char* label;
        Edit edit;
        std::optional<Problem> expected;
    };
    const auto range = [](const char* what) { return Problem::outOfRange(what); };
    const auto profile = [](std::int64_t id, QString name = QStringLiteral("P"),
                            std::vector<std::int64_t> gains = std::vector<std::int64_t>(10, 0)) {
        return SettingsBackup::Profile{id, std::move(name), std::move(gains)};
    };
    const std::vector<Row> rows{
        {"full record", [](SettingsBackup&) {}, std::nullopt},
        {"version 2", [](auto& b) { b.version = 2; }, Problem::unsupportedVersion(2)},
        {"version before everything else",
         [](auto& b) {
             b.version = 0;
             b.ancMode = 7;
         },
         Problem::unsupportedVersion(0)},
        {"mode -1", [](auto& b) { b.ancMode = -1; }, range("ancMode")},
        {"mode 257 (low byte 1)", [](auto& b) { b.ancMode = 257; }, range("ancMode")},
        {"cancellation 4", [](auto& b) { b.cancellationLevel = 4; }, range("cancellationLevel")},
        {"awareness 3", [](auto& b) { b.awarenessLevel = 3; }, range("awarenessLevel")},
        {"awareness 4 with intensity 10",
         [](auto& b) {
             b.awarenessLevel = 4;
             b.adaptiveIntensity = 10;
         },
         std::nullopt},
        {"intensity 11", [](auto& b) { b.adaptiveIntensity = 11; }, range("adaptiveIntensity")},
        {"sound 2", [](auto& b) { b.soundPreference = 2; }, range("soundPreference")},
        {"spatial 3", [](auto& b) { b.spatialAudio = 3; }, range("spatialAudio")},
        {"mode checked before profiles",
         [&](auto& b) {
             b.ancMode = 3;
             b.customProfiles.push_back(profile(7));
         },
         range("ancMode")},
        {"six profiles before any profile is looked at",
         [&](auto& b) {
             b.customProfiles.clear();
             for (int i = 0; i < 6; ++i) {
                 b.customProfiles.push_back(profile(1)); // every id out of range
             }
         },
         Problem::tooManyProfiles()},
        {"five profiles",
         [&](auto& b) {
             b.customProfiles.clear();
             for (int id : {100, 101, 102, 103, 255}) {
                 b.customProfiles.push_back(profile(id));
             }
         },
         std::nullopt},
        {"id 99", [&](auto& b) { b.customProfiles = {profile(99)}; }, range("profile id")},
        {"id 256", [&](auto& b) { b.customProfiles = {profile(256)}; }, range("profile id")},
        {"id 100 + 2^32", [&](auto& b) { b.customProfiles = {profile(100 + (1LL << 32))}; },
         range("profile id")},
        {"id twice",
         [&](auto& b) {
             b.customProfiles = {profile(120), profile(120)};
         },
         range("profile id")},
        {"nine gains",
         [&](auto& b) { b.customProfiles = {profile(100, "P", std::vector<std::int64_t>(9, 0))}; },
         range("profile gains")},
        {"eleven gains",
         [&](auto& b) { b.customProfiles = {profile(100, "P", std::vector<std::int64_t>(11, 0))}; },
         range("profile gains")},
        {"gains at the limits",
         [&](auto& b) {
             b.customProfiles = {profile(100, "P", {-60, 60, 0, 0, 0, 0, 0, 0, 0, 0})};
             b.equalizer = 100;
         },
         std::nullopt},
        {"gain 61",
         [&](auto& b) {
             b.customProfiles = {profile(100, "P", {61, 0, 0, 0, 0, 0, 0, 0, 0, 0})};
         },
         range("profile gains")},
        {"gain checked before name",
         [&](auto& b) {
             b.customProfiles = {profile(100, "", {-61, 0, 0, 0, 0, 0, 0, 0, 0, 0})};
         },
         range("profile gains")},
        {"blank name",
         [&](auto& b) { b.customProfiles = {profile(100, QString::fromUtf8("  \u3000\n"))}; },
         range("profile name")},
        {"24 bytes", [&](auto& b) { b.customProfiles = {profile(100, QString(24, 'x'))}; },
         std::nullopt},
        {"25 bytes", [&](auto& b) { b.customProfiles = {profile(100, QString(25, 'x'))}; },
         range("profile name")},
        {"25th byte a trailing blank",
         [&](auto& b) { b.customProfiles = {profile(100, QString(24, 'x') + ' ')}; },
         range("profile name")},
        {"13 two-byte letters",
         [&](auto& b) { b.customProfiles = {profile(100, QString(13, QChar(0xE9)))}; },
         range("profile name")},
        {"line break inside", [&](auto& b) { b.customProfiles = {profile(100, "A\nB")}; },
         range("profile name")},
        {"tab inside", [&](auto& b) { b.customProfiles = {profile(100, "A\tB")}; },
         range("profile name")},
        {"format character inside",
         [&](auto& b) { b.customProfiles = {profile(100, QString::fromUtf8("A\u202eB"))}; },
         range("profile name")},
        {"byte order mark inside",
         [&](auto& b) { b.customProfiles = {profile(100, QString::fromUtf8("A\ufeffB"))}; },
         range("profile name")},
        {"direction mark and joiner inside",
         [&](auto& b) { b.customProfiles = {profile(100, QString::fromUtf8("A\u200eB\u200dC"))}; },
         std::nullopt},
        {"leading blanks", [&](auto& b) { b.customProfiles = {profile(100, "  Bass")}; },
         std::nullopt},
        {"classic without profiles",
         [](auto& b) {
             b.customProfiles.clear();
             b.equalizer = 201;
         },
         std::nullopt},
        {"profile id as equalizer",
         [&](auto& b) {
             b.customProfiles = {profile(150)};
             b.equalizer = 150;
         },
         std::nullopt},
        {"unknown profile as equalizer",
         [](auto& b) {
             b.customProfiles.clear();
             b.equalizer = 150;
         },
         range("equalizer")},
        {"equalizer 3", [](auto& b) { b.equalizer = 3; }, range("equalizer")},
        {"equalizer 2 + 2^32 (low bits a preset)", [](auto& b) { b.equalizer = 2 + (1LL << 32); },
         range("equalizer")},
        {"cycle 0", [](auto& b) { b.ancCycle = 0; }, range("gesture code")},
        {"cycle -1", [](auto& b) { b.ancCycle = -1; }, range("gesture code")},
        {"double tap 2", [](auto& b) { b.doubleTap = 2; }, range("gesture code")},
        {"double tap 257 (low byte 1)", [](auto& b) { b.doubleTap = 257; }, range("gesture code")},
        {"double tap 255 (byte of -1)", [](auto& b) { b.doubleTap = 255; }, range("gesture code")},
        {"hold 10 and none",
         [](auto& b) {
             b.holdLeft = 10;
             b.holdRight = -1;
         },
         std::nullopt},
        {"swipe 1", [](auto& b) { b.swipe = 1; }, range("gesture code")},
        {"gesture checked before pinch",
         [](auto& b) {
             b.swipe = 1;
             b.pinch.push_back({3, false, 0});
         },
         range("gesture code")},
        {"thrice in a call",
         [](auto& b) {
             b.pinch = {{2, true, -1}};
         },
         range("pinch")},
        {"hold kind",
         [](auto& b) {
             b.pinch = {{3, false, -1}};
         },
         range("pinch")},
        {"negative kind",
         [](auto& b) {
             b.pinch = {{-1, false, 2}};
         },
         range("pinch")},
        {"wrong code for the slot",
         [](auto& b) {
             b.pinch = {{0, false, 0}};
         },
         range("pinch")},
        {"same slot twice with equal codes",
         [](auto& b) {
             b.pinch = {{0, false, 2}, {0, false, 2}};
         },
         range("pinch")},
        {"once in and out of calls",
         [](auto& b) {
             b.pinch = {{0, false, -1}, {0, true, -1}};
         },
         std::nullopt},
    };
    for (const Row& row : rows) {
        SettingsBackup b = fullRecord();
        row.edit(b);
        EXPECT_EQ(b.validate(), row.expected) << row.label;
    }
}

TEST(SettingsBackup, EveryProblemHasItsFixedText) {
    const std::vector<std::pair<Problem, const char*>> rows{
        {Problem::unsupportedVersion(0),
         "This settings file comes from a newer version of Tavelin."},
        {Problem::outOfRange("profile name"),
         "This settings file has values the earbuds do not accept. Nothing was changed."},
        {Problem::notASettingsFile(), "This is not a Tavelin settings file."},
        {Problem::tooManyProfiles(),
         "The earbuds cannot hold all the profiles in this file. Delete a profile and try "
         "again."},
        {Problem::notConnected(), "Connect the earbuds first."},
    };
    for (const auto& [problem, text] : rows) {
        EXPECT_EQ(problem.message().toStdString(), text);
    }
}

TEST(SettingsBackup, NumbersAreReadAsWrittenAndALeadingByteOrderMarkIsACharacter) {
    const auto named = [](const char* name) {
        return QByteArray(R"({"format": "tavelin-settings", "version": 1, "pinch": [],
            "customProfiles": [{"id": 100, "name": ")") +
               name + R"(", "gains": [0,0,0,0,0,0,0,0,0,0]}]})";
    };
    struct Row {
        const char* label;
        QByteArray bytes;
        std::optional<Problem> expected;
    };
    const std::optional<Problem> ok;
    const Problem notFile = Problem::notASettingsFile();
    const Problem badName = Problem::outOfRange("profile name");
    const std::vector<Row> rows{
        {"just below one", withMinimal(R"("ancMode": 0.99999999999999999)"), notFile},
        {"just above one", withMinimal(R"("ancMode": 1.0000000000000001)"), notFile},
        {"a fraction in a gain", named("A").replace("[0,0,", "[0,0.5,"), notFile},
        {"a fraction under an unknown key", withMinimal(R"("colour": 0.5, "ancMode": 1)"), ok},
        {"one as 1.0", withMinimal(R"("ancMode": 1.0)"), ok},
        {"one as 10e-1", withMinimal(R"("ancMode": 10e-1)"), ok},
        {"two as 0.2E1", withMinimal(R"("ancMode": 0.2E1)"), ok},
        {"zero as -0.0e5", withMinimal(R"("ancMode": -0.0e5)"), ok},
        {"lowest 64-bit value with a fraction read whole",
         withMinimal(R"("ancMode": -9223372036854775808.0)"), Problem::outOfRange("ancMode")},
        {"below 64 bits with an exponent", withMinimal(R"("ancMode": -9.223372036854775809e18)"),
         notFile},
        {"2^53 + 1 with a fraction read whole", withMinimal(R"("ancMode": 9007199254740993.0)"),
         Problem::outOfRange("ancMode")},
        {"a huge exponent", withMinimal(R"("ancMode": 1e999999999999)"), notFile},
        {"a tiny exponent", withMinimal(R"("ancMode": 1e-999999999999)"), notFile},
        {"no number", withMinimal(R"("ancMode": 1.e5)"), notFile},
        {"no number under an unknown key", withMinimal(R"("colour": 01, "ancMode": 1)"), notFile},
        {"a fraction in place of a key", R"({1.5: 2, "format": "tavelin-settings"})", notFile},
        {"a plain name", named("Bass"), ok},
        {"a raw U+FEFF before a name",
         named("\xEF\xBB\xBF"
               "Bass"),
         badName},
        {"an escaped U+FEFF before a name", named("\\ufeffBass"), badName},
        {"a raw U+FEFF inside a name", named("Ba\xEF\xBB\xBFss"), badName},
        {"an escape before a raw U+FEFF",
         named("\\\\\xEF\xBB\xBF"
               "Bass"),
         badName},
        {"a joined emoji", named("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9"), ok},
        {"a right-to-left mark", named("\xE2\x80\x8F\xD7\x91\xD7\xA1"), ok},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(problemOf(SettingsBackup::decode(row.bytes)), row.expected) << row.label;
    }
}
