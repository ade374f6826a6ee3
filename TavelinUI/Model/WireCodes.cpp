#include "Model/WireCodes.h"

#include "Link/ANCMode.h"
#include "Link/AwarenessLevel.h"
#include "Link/CancellationLevel.h"
#include "Link/EqualizerPreset.h"
#include "Link/GestureCode.h"
#include "Link/PinchKind.h"
#include "Link/SoundPreference.h"
#include "Link/SpatialAudio.h"
#include "Support/Checked.h"

#include <cmath>
#include <optional>
#include <vector>

namespace tavelin {

namespace {

template <typename E> QVariantList codes() {
    QVariantList list;
    for (const E value : allCases<E>()) {
        list << static_cast<int>(code(value));
    }
    return list;
}

std::optional<int> wholeNumber(const QVariant& value) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!value.isValid() || !ok || d != std::trunc(d)) {
        return std::nullopt;
    }
    return checkedCast<int>(static_cast<qint64>(d));
}

} // namespace

QVariantList WireCodes::ancModes() const {
    return codes<ANCMode>();
}
QVariantList WireCodes::cancellationLevels() const {
    return codes<CancellationLevel>();
}
QVariantList WireCodes::awarenessLevels() const {
    return codes<AwarenessLevel>();
}
QVariantList WireCodes::spatialAudioModes() const {
    return codes<SpatialAudio>();
}
QVariantList WireCodes::soundPreferences() const {
    return codes<SoundPreference>();
}
QVariantList WireCodes::equalizerPresets() const {
    return codes<EqualizerPreset>();
}
QVariantList WireCodes::pinchKinds() const {
    return codes<PinchKind>();
}

QVariantList WireCodes::ancCycles() const {
    QVariantList list;
    for (const std::int8_t cycle : GestureCode::ancCycles) {
        list << static_cast<int>(cycle);
    }
    return list;
}

QVariantList WireCodes::visiblePresets(const QVariant& offered, const QVariant& selected) const {
    std::optional<std::vector<int>> offeredIDs;
    if (offered.isValid() && offered.canConvert<QVariantList>()) {
        offeredIDs.emplace();
        for (const QVariant& id : offered.toList()) {
            if (const std::optional<int> n = wholeNumber(id)) {
                offeredIDs->push_back(*n);
            }
        }
    }
    QVariantList list;
    for (const EqualizerPreset preset :
         tavelin::visiblePresets(offeredIDs, wholeNumber(selected))) {
        list << code(preset);
    }
    return list;
}

} // namespace tavelin
