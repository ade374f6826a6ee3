#pragma once

#include "Client/SettingsBackupProblem.h"
#include "Link/GestureSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace tavelin {

class FreeBudsClient;

/// The settings file: the earbuds' user-changeable settings as the earbuds' own codes, with
/// no address, serial number, name, firmware or battery. Written as JSON with sorted keys
/// (absent settings left out), read back under a size limit and a format-tag check, and
/// checked against the codes the earbuds accept before anything is restored from it.
///
/// Every number is kept as the full 64-bit value the file holds: a check compares the whole
/// value, so 257 never passes as the 1 of its low byte.
struct SettingsBackup {
    using Problem = SettingsBackupProblem;

    /// One custom equalizer profile (all three keys required in the file).
    struct Profile {
        std::int64_t id = 0;
        QString name;
        std::vector<std::int64_t> gains;
        bool operator==(const Profile&) const = default;
    };

    /// One pinch assignment (all three keys required in the file).
    struct Pinch {
        std::int64_t kind = 0;
        bool inCall = false;
        std::int64_t code = 0;
        bool operator==(const Pinch&) const = default;
    };

    /// The ten single gesture keys, in the order the checks and the restore take them.
    enum class GestureKey {
        pinchHoldLeft,
        pinchHoldRight,
        doubleTap,
        doubleTapInCall,
        tripleTapLeft,
        tripleTapRight,
        holdLeft,
        holdRight,
        ancCycle,
        swipe,
    };
    struct GestureKeyInfo {
        GestureKey key;
        const char* jsonKey;
        std::optional<std::int64_t> SettingsBackup::*field;
        std::optional<std::int8_t> GestureSettings::*clientField;
        /// The codes this key may hold; -1 (no action) is listed where it is allowed.
        std::span<const std::int8_t> allowed;
    };
    static const std::array<GestureKeyInfo, 10>& gestureKeys();
    static const GestureKeyInfo& info(GestureKey key);

    static inline const QString formatTag = QStringLiteral("tavelin-settings");
    static constexpr std::int64_t currentVersion = 1;
    /// Files of this many bytes or more are refused unread.
    static constexpr qsizetype maxFileBytes = 1'000'000;
    /// The name the save dialog proposes.
    static inline const QString defaultFileName = QStringLiteral("Tavelin settings.json");

    QString format = formatTag;
    std::int64_t version = currentVersion;
    std::optional<std::int64_t> ancMode;
    std::optional<std::int64_t> cancellationLevel;
    std::optional<std::int64_t> awarenessLevel;
    std::optional<std::int64_t> adaptiveIntensity;
    /// A preset code or the id of one of `customProfiles`.
    std::optional<std::int64_t> equalizer;
    std::vector<Profile> customProfiles;
    std::vector<Pinch> pinch;
    std::optional<std::int64_t> pinchHoldLeft;
    std::optional<std::int64_t> pinchHoldRight;
    std::optional<std::int64_t> doubleTap;
    std::optional<std::int64_t> doubleTapInCall;
    std::optional<std::int64_t> tripleTapLeft;
    std::optional<std::int64_t> tripleTapRight;
    std::optional<std::int64_t> holdLeft;
    std::optional<std::int64_t> holdRight;
    std::optional<std::int64_t> ancCycle;
    std::optional<std::int64_t> swipe;
    std::optional<bool> adaptiveVolume;
    std::optional<bool> conversationAwareness;
    std::optional<bool> singleEarbudANC;
    std::optional<bool> headControl;
    std::optional<bool> autoPause;
    std::optional<bool> lowLatency;
    std::optional<std::int64_t> soundPreference;
    std::optional<std::int64_t> spatialAudio;
    std::optional<bool> multiConnect;
    std::optional<bool> caseTone;
    std::optional<bool> caseOpeningTone;

    /// What the client publishes now. Gesture codes the earbuds may not be given back are
    /// left out; everything else is taken as it is, so the result may still fail `validate`.
    static SettingsBackup capturing(const FreeBudsClient& client);

    /// The JSON document: indented, keys sorted, absent settings left out.
    QByteArray encoded() const;

    /// The record in a file's complete bytes, checked by `validate`; `notASettingsFile` for
    /// anything too large, not JSON of this shape, or of another format.
    static std::variant<SettingsBackup, Problem> decode(QByteArrayView bytes);

    /// The first problem in the order of the checks, or nothing when the record is valid.
    std::optional<Problem> validate() const;

    /// The text for an export that `problem` stopped (the validation of this record): it
    /// names the first profile whose name cannot be written (`CustomEqualizer::nameFault`),
    /// says in words why and how to mend it; otherwise it says that no file was written.
    /// Not "Nothing was changed.": that is a restore's text.
    QString exportMessage(const Problem& problem) const;

    /// Whether the pinch slot (`kind`, `inCall`) may hold `code`.
    static bool pinchAllowed(std::int64_t kind, bool inCall, std::int64_t code);
    /// Whether the gesture key may hold `code`.
    static bool gestureAllowed(GestureKey key, std::int64_t code);

    bool operator==(const SettingsBackup&) const = default;
};

} // namespace tavelin
