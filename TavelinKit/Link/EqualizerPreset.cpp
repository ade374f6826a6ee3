#include "Link/EqualizerPreset.h"

#include <algorithm>

namespace tavelin {

QString name(EqualizerPreset preset) {
    switch (preset) {
    case EqualizerPreset::adaptive:
        return QStringLiteral("adaptive");
    case EqualizerPreset::balanced:
        return QStringLiteral("balanced");
    case EqualizerPreset::voice:
        return QStringLiteral("voice");
    case EqualizerPreset::bass:
        return QStringLiteral("bass");
    case EqualizerPreset::classic:
        return QStringLiteral("classic");
    case EqualizerPreset::movie:
        return QStringLiteral("movie");
    case EqualizerPreset::podcast:
        return QStringLiteral("podcast");
    case EqualizerPreset::games:
        return QStringLiteral("games");
    case EqualizerPreset::impact:
        return QStringLiteral("impact");
    }
    return {};
}

std::vector<EqualizerPreset> visiblePresets(const std::optional<std::vector<int>>& offered,
                                            std::optional<int> selected) {
    const auto& all = allCases<EqualizerPreset>();
    if (!offered || offered->empty()) {
        return {all.begin(), all.end()};
    }
    std::vector<EqualizerPreset> kept;
    for (EqualizerPreset preset : all) {
        const int presetCode = code(preset);
        const bool isOffered =
            std::find(offered->begin(), offered->end(), presetCode) != offered->end();
        if (preset == EqualizerPreset::classic || isOffered || selected == presetCode) {
            kept.push_back(preset);
        }
    }
    return kept;
}

} // namespace tavelin
