#include "Model/Labels.h"

#include "Support/Checked.h"

#include <QCoreApplication>

#include <optional>

namespace tavelin {

namespace {

QString translated(const char* key) {
    return QCoreApplication::translate("Labels", key);
}

std::optional<qint64> number(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok || !value.isValid() || d != static_cast<double>(static_cast<qint64>(d))) {
        return std::nullopt;
    }
    return static_cast<qint64>(d);
}

/// A code from a view: a whole number that fits a signed byte. 255 is the unsigned form of
/// -1, which the earbuds send as 0xFF.
std::optional<std::int8_t> signedByte(const QVariant& value) {
    const std::optional<qint64> n = number(value);
    if (!n) {
        return std::nullopt;
    }
    if (const auto fits = checkedCast<std::int8_t>(*n)) {
        return fits;
    }
    if (const auto unsignedByte = checkedCast<std::uint8_t>(*n)) {
        return static_cast<std::int8_t>(*unsignedByte);
    }
    return std::nullopt;
}

} // namespace

QString Labels::equalizer(EqualizerPreset preset) {
    switch (preset) {
    case EqualizerPreset::adaptive:
        return translated(QT_TRANSLATE_NOOP("Labels", "Adaptive EQ"));
    case EqualizerPreset::balanced:
        return translated(QT_TRANSLATE_NOOP("Labels", "Balanced"));
    case EqualizerPreset::voice:
        return translated(QT_TRANSLATE_NOOP("Labels", "Voice"));
    case EqualizerPreset::bass:
        return translated(QT_TRANSLATE_NOOP("Labels", "Bass"));
    case EqualizerPreset::classic:
        return translated(QT_TRANSLATE_NOOP("Labels", "Classic"));
    case EqualizerPreset::movie:
        return translated(QT_TRANSLATE_NOOP("Labels", "Movie"));
    case EqualizerPreset::podcast:
        return translated(QT_TRANSLATE_NOOP("Labels", "Podcast"));
    case EqualizerPreset::games:
        return translated(QT_TRANSLATE_NOOP("Labels", "Games"));
    case EqualizerPreset::impact:
        return translated(QT_TRANSLATE_NOOP("Labels", "Impact"));
    }
    return {};
}

QString Labels::pinch(std::int8_t code) {
    switch (code) {
    case 0:
        return translated(QT_TRANSLATE_NOOP("Labels", "Answer / end call"));
    case 1:
        return translated(QT_TRANSLATE_NOOP("Labels", "Reject call"));
    case 2:
        return translated(QT_TRANSLATE_NOOP("Labels", "Play / Pause"));
    case 3:
        return translated(QT_TRANSLATE_NOOP("Labels", "Previous track"));
    case 4:
        return translated(QT_TRANSLATE_NOOP("Labels", "Next track"));
    case -1:
        return translated(QT_TRANSLATE_NOOP("Labels", "Nothing"));
    default:
        return translated(QT_TRANSLATE_NOOP("Labels", "Action %1")).arg(static_cast<int>(code));
    }
}

QString Labels::ancCycle(std::int8_t code) {
    switch (code) {
    case 1:
        return translated(QT_TRANSLATE_NOOP("Labels", "Off \u2194 Noise cancelling"));
    case 2:
        return translated(
            QT_TRANSLATE_NOOP("Labels", "Off \u2194 Noise cancelling \u2194 Awareness"));
    case 3:
        return translated(QT_TRANSLATE_NOOP("Labels", "Noise cancelling \u2194 Awareness"));
    case 4:
        return translated(QT_TRANSLATE_NOOP("Labels", "Off \u2194 Awareness"));
    default:
        return translated(QT_TRANSLATE_NOOP("Labels", "Mode %1")).arg(static_cast<int>(code));
    }
}

QString Labels::equalizerName(int id, const std::vector<CustomEqualizer>& custom) {
    if (const std::optional<EqualizerPreset> preset = fromCode<EqualizerPreset>(id)) {
        return equalizer(*preset);
    }
    for (const CustomEqualizer& profile : custom) {
        if (profile.id == id) {
            return profile.name;
        }
    }
    return translated(QT_TRANSLATE_NOOP("Labels", "Preset %1")).arg(id);
}

QString Labels::equalizer(const QVariant& code) const {
    const std::optional<qint64> n = number(code);
    const std::optional<EqualizerPreset> preset =
        n ? fromCode<EqualizerPreset>(*n) : std::optional<EqualizerPreset>();
    return preset ? equalizer(*preset) : QString();
}

QString Labels::pinch(const QVariant& code) const {
    const std::optional<std::int8_t> c = signedByte(code);
    return c ? pinch(*c) : QString();
}

QString Labels::ancCycle(const QVariant& code) const {
    const std::optional<std::int8_t> c = signedByte(code);
    return c ? ancCycle(*c) : QString();
}

QString Labels::equalizerName(const QVariant& id, const QVariantList& custom) const {
    const std::optional<qint64> n = number(id);
    const std::optional<int> value = n ? checkedCast<int>(*n) : std::nullopt;
    if (!value) {
        return {};
    }
    std::vector<CustomEqualizer> profiles;
    for (const QVariant& item : custom) {
        if (item.canConvert<CustomEqualizer>()) {
            profiles.push_back(item.value<CustomEqualizer>());
        }
    }
    return equalizerName(*value, profiles);
}

} // namespace tavelin
