#include "Client/SettingsBackup.h"

#include "Link/CustomEqualizer.h"
#include "Link/EqualizerPreset.h"
#include "Link/GestureCode.h"
#include "Link/WireEnum.h"
#include "Support/DisplayText.h"

#include <QCoreApplication>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <utility>

namespace tavelin {

namespace {

using G = SettingsBackup::GestureKey;
using GestureCode::none;

constexpr std::array<std::int8_t, 3> pinchHoldCodes{GestureCode::holdNoiseControl,
                                                    GestureCode::holdAssistant, none};
constexpr std::array<std::int8_t, 2> doubleTapCodes{GestureCode::tapPlayPause, none};
constexpr std::array<std::int8_t, 2> doubleTapInCallCodes{GestureCode::tapAnswerCall, none};
constexpr std::array<std::int8_t, 3> tripleTapCodes{GestureCode::tapNext, GestureCode::tapPrevious,
                                                    none};
constexpr std::array<std::int8_t, 3> holdCodes{GestureCode::pressAssistant,
                                               GestureCode::pressNoiseControl, none};
// A cycle must always be set: "no action" is no cycle.
constexpr std::array<std::int8_t, 4> ancCycleCodes = GestureCode::ancCycles;
constexpr std::array<std::int8_t, 2> swipeCodes{GestureCode::swipeVolume, none};

/// The integer settings other than the gesture keys, with their JSON keys.
struct IntegerField {
    const char* jsonKey;
    std::optional<std::int64_t> SettingsBackup::*field;
};
constexpr std::array<IntegerField, 7> integerFields{{
    {"ancMode", &SettingsBackup::ancMode},
    {"cancellationLevel", &SettingsBackup::cancellationLevel},
    {"awarenessLevel", &SettingsBackup::awarenessLevel},
    {"adaptiveIntensity", &SettingsBackup::adaptiveIntensity},
    {"equalizer", &SettingsBackup::equalizer},
    {"soundPreference", &SettingsBackup::soundPreference},
    {"spatialAudio", &SettingsBackup::spatialAudio},
}};

struct BooleanField {
    const char* jsonKey;
    std::optional<bool> SettingsBackup::*field;
};
constexpr std::array<BooleanField, 9> booleanFields{{
    {"adaptiveVolume", &SettingsBackup::adaptiveVolume},
    {"conversationAwareness", &SettingsBackup::conversationAwareness},
    {"singleEarbudANC", &SettingsBackup::singleEarbudANC},
    {"headControl", &SettingsBackup::headControl},
    {"autoPause", &SettingsBackup::autoPause},
    {"lowLatency", &SettingsBackup::lowLatency},
    {"multiConnect", &SettingsBackup::multiConnect},
    {"caseTone", &SettingsBackup::caseTone},
    {"caseOpeningTone", &SettingsBackup::caseOpeningTone},
}};

QString key(const char* text) {
    return QString::fromLatin1(text);
}

// ---- Reading ----

/// What becomes of one number literal before Qt's parser sees it.
struct NumberReading {
    enum class Kind {
        /// A plain integer literal that fits 64 bits.
        asWritten,
        /// Another spelling of an integer that fits 64 bits (1.0, 1e2): its plain digits.
        plain,
        /// A fraction, or a value past 64 bits: no integer.
        notAnInteger,
        /// No JSON number at all (Qt's parser takes some such, as "1.e5").
        malformed,
    };
    Kind kind = Kind::asWritten;
    QByteArray digits;
};

/// Reads a JSON number literal exactly. Qt's parser rounds every literal with a fraction or
/// an exponent to the nearest double and takes it for an integer when that one is whole:
/// 0.99999999999999999 would pass for 1, and -9223372036854775809 for the lowest 64-bit
/// value. Deciding on the written digits instead lets no rounded value pass for the one
/// written.
NumberReading readNumber(QByteArrayView token) {
    using Kind = NumberReading::Kind;
    qsizetype i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (negative) {
        ++i;
    }
    const auto digitsFrom = [&](qsizetype from) {
        qsizetype end = from;
        while (end < token.size() && token[end] >= '0' && token[end] <= '9') {
            ++end;
        }
        return end;
    };
    const qsizetype intEnd = digitsFrom(i);
    if (intEnd == i || (token[i] == '0' && intEnd - i > 1)) {
        return {Kind::malformed, {}};
    }
    const QByteArrayView whole = token.sliced(i, intEnd - i);
    i = intEnd;
    QByteArrayView fraction;
    if (i < token.size() && token[i] == '.') {
        const qsizetype end = digitsFrom(i + 1);
        if (end == i + 1) {
            return {Kind::malformed, {}};
        }
        fraction = token.sliced(i + 1, end - i - 1);
        i = end;
    }
    long long exponent = 0;
    bool hasExponent = false;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        hasExponent = true;
        ++i;
        const bool negativeExponent = i < token.size() && token[i] == '-';
        if (i < token.size() && (token[i] == '-' || token[i] == '+')) {
            ++i;
        }
        const qsizetype end = digitsFrom(i);
        if (end == i) {
            return {Kind::malformed, {}};
        }
        // Far past any 64-bit value either way; the bound keeps the arithmetic small.
        for (qsizetype d = i; d < end; ++d) {
            exponent = std::min(exponent * 10 + (token[d] - '0'), 100000LL);
        }
        exponent = negativeExponent ? -exponent : exponent;
        i = end;
    }
    if (i != token.size()) {
        return {Kind::malformed, {}};
    }
    if (fraction.isEmpty() && !hasExponent) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        return error == std::errc() && end == token.data() + token.size()
                   ? NumberReading{}
                   : NumberReading{Kind::notAnInteger, {}};
    }
    // All written digits, and where the decimal point falls among them.
    QByteArray digits = whole.toByteArray() + fraction.toByteArray();
    long long point = whole.size() + exponent;
    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.size() && digits[leadingZeros] == '0') {
        ++leadingZeros;
    }
    digits.remove(0, leadingZeros);
    point -= leadingZeros;
    if (digits.isEmpty()) {
        return {Kind::plain, QByteArray("0")};
    }
    if (point <= 0) {
        return {Kind::notAnInteger, {}}; // a nonzero digit after the point
    }
    for (qsizetype d = static_cast<qsizetype>(std::min<long long>(point, digits.size()));
         d < digits.size(); ++d) {
        if (digits[d] != '0') {
            return {Kind::notAnInteger, {}};
        }
    }
    if (point > 19) {
        return {Kind::notAnInteger, {}}; // past 64 bits
    }
    QByteArray integer = digits.left(static_cast<qsizetype>(point));
    integer += QByteArray(static_cast<qsizetype>(point) - integer.size(), '0');
    if (negative) {
        integer.prepend('-');
    }
    std::int64_t value = 0;
    const auto [end, error] =
        std::from_chars(integer.constData(), integer.constData() + integer.size(), value);
    if (error != std::errc() || end != integer.constData() + integer.size()) {
        return {Kind::notAnInteger, {}};
    }
    return {Kind::plain, QByteArray::number(static_cast<qlonglong>(value))};
}

/// The file as Qt's parser is to read it, so that it reads what was written; nothing when
/// it holds a number that is no JSON number:
/// - every number literal that is an integer of 64 bits in another spelling is written
///   plainly, and every one that is none becomes 0.5: a number still, so it stands where
///   it stood and a key that wants a list, an object, a text or a switch refuses it as it
///   refuses any number, and a fraction, so a key that wants an integer refuses it too;
/// - a raw U+FEFF inside a text is written as its escape: the parser drops it at the start
///   of a text, but it is a character of that text like any other.
std::optional<QByteArray> exactNumbersAndTexts(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\' && i + 1 < bytes.size()) {
                out += c; // the escaped character cannot end the text
                out += bytes[++i];
                continue;
            }
            if (c == '"') {
                inString = false;
            } else if (bytes.sliced(i).startsWith("\xEF\xBB\xBF")) {
                out += "\\ufeff";
                i += 2;
                continue;
            }
            out += c;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            continue;
        }
        const qsizetype start = i;
        while (i < bytes.size() &&
               (bytes[i] == '-' || bytes[i] == '+' || bytes[i] == '.' || bytes[i] == 'e' ||
                bytes[i] == 'E' || (bytes[i] >= '0' && bytes[i] <= '9'))) {
            ++i;
        }
        const QByteArrayView token = bytes.sliced(start, i - start);
        const NumberReading reading = readNumber(token);
        switch (reading.kind) {
        case NumberReading::Kind::asWritten:
            out += token;
            break;
        case NumberReading::Kind::plain:
            out += reading.digits;
            break;
        case NumberReading::Kind::notAnInteger:
            out += "0.5";
            break;
        case NumberReading::Kind::malformed:
            return std::nullopt;
        }
        --i;
    }
    return out;
}

/// Reads values of the file's shape out of the parsed document. The first value of a wrong
/// type, or a required key that is missing, marks the whole document as unreadable; the
/// reader then hands out empty values, which nobody uses.
class Reader {
public:
    Reader() = default;

    bool failed() const { return failed_; }

    /// A JSON number that is a whole 64-bit value. A fraction or more than 64 bits is
    /// refused: no code of the earbuds is such a number, and a rounded value must never pass
    /// for the one written. (An integral value written with a fraction or an exponent, such
    /// as 1.0 or 1e2, is taken as that integer.)
    std::int64_t integer(const QJsonValue& value) {
        const QVariant variant = value.isDouble() ? value.toVariant() : QVariant();
        if (variant.typeId() != QMetaType::LongLong) {
            return fail(std::int64_t{0});
        }
        return variant.toLongLong();
    }

    bool boolean(const QJsonValue& value) { return value.isBool() ? value.toBool() : fail(false); }

    QString text(const QJsonValue& value) {
        QString s = value.toString();
        // An escaped lone surrogate is no text at all: it cannot be written back as UTF-8,
        // nor sent to the earbuds as a name.
        return value.isString() && s.isValidUtf16() ? s : fail(QString());
    }

    QJsonArray array(const QJsonValue& value) {
        return value.isArray() ? value.toArray() : fail(QJsonArray());
    }

    QJsonObject object(const QJsonValue& value) {
        return value.isObject() ? value.toObject() : fail(QJsonObject());
    }

    QJsonValue required(const QJsonObject& object, const char* name) {
        const auto found = object.constFind(QLatin1StringView(name));
        return found != object.constEnd() ? *found : fail(QJsonValue());
    }

    /// Missing and null both mean "the file says nothing about this setting".
    static std::optional<QJsonValue> optional(const QJsonObject& object, const char* name) {
        const auto found = object.constFind(QLatin1StringView(name));
        if (found == object.constEnd() || found->isNull()) {
            return std::nullopt;
        }
        return *found;
    }

private:
    template <typename T> T fail(T empty) {
        failed_ = true;
        return empty;
    }

    bool failed_ = false;
};

std::optional<SettingsBackup> parse(const QJsonObject& root) {
    Reader r;
    SettingsBackup b;
    b.format = r.text(r.required(root, "format"));
    b.version = r.integer(r.required(root, "version"));
    for (const QJsonValue& item : r.array(r.required(root, "customProfiles"))) {
        const QJsonObject o = r.object(item);
        SettingsBackup::Profile profile;
        profile.id = r.integer(r.required(o, "id"));
        profile.name = r.text(r.required(o, "name"));
        for (const QJsonValue& gain : r.array(r.required(o, "gains"))) {
            profile.gains.push_back(r.integer(gain));
        }
        b.customProfiles.push_back(std::move(profile));
    }
    for (const QJsonValue& item : r.array(r.required(root, "pinch"))) {
        const QJsonObject o = r.object(item);
        SettingsBackup::Pinch entry;
        entry.kind = r.integer(r.required(o, "kind"));
        entry.inCall = r.boolean(r.required(o, "inCall"));
        entry.code = r.integer(r.required(o, "code"));
        b.pinch.push_back(entry);
    }
    for (const IntegerField& f : integerFields) {
        if (const auto v = Reader::optional(root, f.jsonKey)) {
            b.*f.field = r.integer(*v);
        }
    }
    for (const SettingsBackup::GestureKeyInfo& g : SettingsBackup::gestureKeys()) {
        if (const auto v = Reader::optional(root, g.jsonKey)) {
            b.*g.field = r.integer(*v);
        }
    }
    for (const BooleanField& f : booleanFields) {
        if (const auto v = Reader::optional(root, f.jsonKey)) {
            b.*f.field = r.boolean(*v);
        }
    }
    if (r.failed()) {
        return std::nullopt;
    }
    return b;
}

// ---- Checking ----

bool outside(const std::optional<std::int64_t>& value, std::int64_t low, std::int64_t high) {
    return value && (*value < low || *value > high);
}

bool listed(std::span<const std::int8_t> codes, std::int64_t value) {
    return std::any_of(codes.begin(), codes.end(),
                       [value](std::int8_t code) { return code == value; });
}

std::optional<SettingsBackup::Problem> profileProblem(const SettingsBackup::Profile& profile,
                                                      const std::set<std::int64_t>& earlierIDs) {
    using Problem = SettingsBackup::Problem;
    if (profile.id < CustomEqualizer::firstID || profile.id > 255 ||
        earlierIDs.contains(profile.id)) {
        return Problem::outOfRange(QStringLiteral("profile id"));
    }
    if (profile.gains.size() != CustomEqualizer::flat().size() ||
        std::any_of(profile.gains.begin(), profile.gains.end(), [](std::int64_t gain) {
            return gain < CustomEqualizer::gainRange.lowerBound ||
                   gain > CustomEqualizer::gainRange.upperBound;
        })) {
        return Problem::outOfRange(QStringLiteral("profile gains"));
    }
    if (CustomEqualizer::nameFault(profile.name)) {
        return Problem::outOfRange(QStringLiteral("profile name"));
    }
    return std::nullopt;
}

} // namespace

const std::array<SettingsBackup::GestureKeyInfo, 10>& SettingsBackup::gestureKeys() {
    static const std::array<GestureKeyInfo, 10> keys{{
        {G::pinchHoldLeft, "pinchHoldLeft", &SettingsBackup::pinchHoldLeft,
         &GestureSettings::pinchHoldLeft, pinchHoldCodes},
        {G::pinchHoldRight, "pinchHoldRight", &SettingsBackup::pinchHoldRight,
         &GestureSettings::pinchHoldRight, pinchHoldCodes},
        {G::doubleTap, "doubleTap", &SettingsBackup::doubleTap, &GestureSettings::doubleTap,
         doubleTapCodes},
        {G::doubleTapInCall, "doubleTapInCall", &SettingsBackup::doubleTapInCall,
         &GestureSettings::doubleTapInCall, doubleTapInCallCodes},
        {G::tripleTapLeft, "tripleTapLeft", &SettingsBackup::tripleTapLeft,
         &GestureSettings::tripleTapLeft, tripleTapCodes},
        {G::tripleTapRight, "tripleTapRight", &SettingsBackup::tripleTapRight,
         &GestureSettings::tripleTapRight, tripleTapCodes},
        {G::holdLeft, "holdLeft", &SettingsBackup::holdLeft, &GestureSettings::holdLeft, holdCodes},
        {G::holdRight, "holdRight", &SettingsBackup::holdRight, &GestureSettings::holdRight,
         holdCodes},
        {G::ancCycle, "ancCycle", &SettingsBackup::ancCycle, &GestureSettings::ancCycle,
         ancCycleCodes},
        {G::swipe, "swipe", &SettingsBackup::swipe, &GestureSettings::swipe, swipeCodes},
    }};
    return keys;
}

const SettingsBackup::GestureKeyInfo& SettingsBackup::info(GestureKey key) {
    return gestureKeys()[static_cast<std::size_t>(key)];
}

bool SettingsBackup::gestureAllowed(GestureKey key, std::int64_t code) {
    return listed(info(key).allowed, code);
}

bool SettingsBackup::pinchAllowed(std::int64_t kind, bool inCall, std::int64_t code) {
    using namespace GestureCode;
    if (inCall) {
        switch (kind) {
        case 0:
            return listed(std::array{answerCall, none}, code);
        case 1:
            return listed(std::array{rejectCall, none}, code);
        default:
            return false; // thrice during a call, the hold kind and unknown kinds
        }
    }
    switch (kind) {
    case 0:
        return listed(std::array{playPause, none}, code);
    case 1:
        return listed(std::array{nextTrack, none}, code);
    case 2:
        return listed(std::array{previousTrack, none}, code);
    default:
        return false;
    }
}

QByteArray SettingsBackup::encoded() const {
    QJsonObject root;
    root.insert(QStringLiteral("format"), format);
    root.insert(QStringLiteral("version"), QJsonValue(static_cast<qint64>(version)));
    QJsonArray profiles;
    for (const Profile& profile : customProfiles) {
        QJsonArray gains;
        for (const std::int64_t gain : profile.gains) {
            gains.append(QJsonValue(static_cast<qint64>(gain)));
        }
        profiles.append(QJsonObject{{QStringLiteral("id"), static_cast<qint64>(profile.id)},
                                    {QStringLiteral("name"), profile.name},
                                    {QStringLiteral("gains"), gains}});
    }
    root.insert(QStringLiteral("customProfiles"), profiles);
    QJsonArray pinches;
    for (const Pinch& p : pinch) {
        pinches.append(QJsonObject{{QStringLiteral("kind"), static_cast<qint64>(p.kind)},
                                   {QStringLiteral("inCall"), p.inCall},
                                   {QStringLiteral("code"), static_cast<qint64>(p.code)}});
    }
    root.insert(QStringLiteral("pinch"), pinches);
    const auto putInteger = [&](const char* name, const std::optional<std::int64_t>& value) {
        if (value) {
            root.insert(key(name), QJsonValue(static_cast<qint64>(*value)));
        }
    };
    for (const IntegerField& f : integerFields) {
        putInteger(f.jsonKey, this->*f.field);
    }
    for (const GestureKeyInfo& g : gestureKeys()) {
        putInteger(g.jsonKey, this->*g.field);
    }
    for (const BooleanField& f : booleanFields) {
        if (const std::optional<bool>& value = this->*f.field) {
            root.insert(key(f.jsonKey), *value);
        }
    }
    // QJsonObject keeps its keys sorted, so the document lists them in ascending order.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::variant<SettingsBackup, SettingsBackup::Problem> SettingsBackup::decode(QByteArrayView bytes) {
    if (bytes.size() >= maxFileBytes) {
        return Problem::notASettingsFile();
    }
    QJsonParseError error{};
    const std::optional<QByteArray> exact = exactNumbersAndTexts(bytes);
    if (!exact) {
        return Problem::notASettingsFile();
    }
    const QJsonDocument document = QJsonDocument::fromJson(*exact, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return Problem::notASettingsFile();
    }
    std::optional<SettingsBackup> backup = parse(document.object());
    if (!backup || backup->format != formatTag) {
        return Problem::notASettingsFile();
    }
    if (auto problem = backup->validate()) {
        return *std::move(problem);
    }
    return *std::move(backup);
}

std::optional<SettingsBackup::Problem> SettingsBackup::validate() const {
    if (version != currentVersion) {
        return Problem::unsupportedVersion(version);
    }
    const std::array<
        std::tuple<const std::optional<std::int64_t>*, std::int64_t, std::int64_t, const char*>, 2>
        leading{{{&ancMode, 0, 2, "ancMode"}, {&cancellationLevel, 0, 3, "cancellationLevel"}}};
    for (const auto& [value, low, high, name] : leading) {
        if (outside(*value, low, high)) {
            return Problem::outOfRange(key(name));
        }
    }
    if (awarenessLevel && !listed(std::array<std::int8_t, 3>{1, 2, 4}, *awarenessLevel)) {
        return Problem::outOfRange(QStringLiteral("awarenessLevel"));
    }
    const std::array<
        std::tuple<const std::optional<std::int64_t>*, std::int64_t, std::int64_t, const char*>, 3>
        trailing{{{&adaptiveIntensity, 0, 10, "adaptiveIntensity"},
                  {&soundPreference, 0, 1, "soundPreference"},
                  {&spatialAudio, 0, 2, "spatialAudio"}}};
    for (const auto& [value, low, high, name] : trailing) {
        if (outside(*value, low, high)) {
            return Problem::outOfRange(key(name));
        }
    }
    if (customProfiles.size() > static_cast<std::size_t>(CustomEqualizer::maxProfiles)) {
        return Problem::tooManyProfiles();
    }
    std::set<std::int64_t> ids;
    for (const Profile& profile : customProfiles) {
        if (auto problem = profileProblem(profile, ids)) {
            return problem;
        }
        ids.insert(profile.id);
    }
    if (equalizer && !fromCode<EqualizerPreset>(*equalizer) && !ids.contains(*equalizer)) {
        return Problem::outOfRange(QStringLiteral("equalizer"));
    }
    for (const GestureKeyInfo& g : gestureKeys()) {
        const std::optional<std::int64_t>& value = this->*g.field;
        if (value && !listed(g.allowed, *value)) {
            return Problem::outOfRange(QStringLiteral("gesture code"));
        }
    }
    std::set<std::pair<std::int64_t, bool>> seenSlots;
    for (const Pinch& p : pinch) {
        if (!pinchAllowed(p.kind, p.inCall, p.code) ||
            !seenSlots.emplace(p.kind, p.inCall).second) {
            return Problem::outOfRange(QStringLiteral("pinch"));
        }
    }
    return std::nullopt;
}

QString SettingsBackup::exportMessage(const Problem& problem) const {
    if (problem.kind() != Problem::Kind::outOfRange) {
        return problem.message();
    }
    if (problem.value() == QStringLiteral("profile name")) {
        for (const Profile& profile : customProfiles) {
            const auto fault = CustomEqualizer::nameFault(profile.name);
            if (!fault) {
                continue;
            }
            QString why;
            switch (*fault) {
            case CustomEqualizer::NameFault::blank:
                why = QCoreApplication::translate("SettingsBackup", "its name is blank");
                break;
            case CustomEqualizer::NameFault::tooLong:
                why = QCoreApplication::translate("SettingsBackup",
                                                  "its name is longer than the earbuds keep");
                break;
            case CustomEqualizer::NameFault::controlCharacter:
                why = QCoreApplication::translate(
                    "SettingsBackup", "its name holds a line break, a tab or another control "
                                      "character");
                break;
            case CustomEqualizer::NameFault::formatCharacter:
                why = QCoreApplication::translate(
                    "SettingsBackup", "its name holds an invisible formatting character");
                break;
            }
            // Quoted as it looks: the character at fault cannot be seen, and one that
            // reorders text would turn the rest of the message around.
            const QString shown =
                DisplayText::message(CustomEqualizer::withoutRefusedCharacters(profile.name));
            if (shown.trimmed().isEmpty()) {
                return QCoreApplication::translate("SettingsBackup",
                                                   "A profile cannot be exported: %1. Rename it "
                                                   "on the Equalizer page, then export again.")
                    .arg(why);
            }
            return QCoreApplication::translate("SettingsBackup",
                                               "The profile \u201c%1\u201d cannot be exported: "
                                               "%2. Rename it on the Equalizer page, then "
                                               "export again.")
                .arg(shown, why);
        }
    }
    return QCoreApplication::translate("SettingsBackup",
                                       "The earbuds hold settings that a settings file cannot "
                                       "keep. No file was written.");
}

} // namespace tavelin
