#include "Link/CustomEqualizer.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavelin {

QString CustomEqualizer::spokenBandName(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= bandCount) {
        return {};
    }
    const QString label = QString::fromLatin1(bandLabels[static_cast<std::size_t>(index)]);
    if (label.endsWith(QLatin1Char('k'))) {
        return label.chopped(1) + QStringLiteral(" kHz");
    }
    return label + QStringLiteral(" Hz");
}

QString CustomEqualizer::truncatedName(const QString& text, int maxBytes) {
    if (maxBytes <= 0 || text.isEmpty()) {
        return {};
    }
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = clusters.toNextBoundary(); next > end; next = clusters.toNextBoundary()) {
        bytes += QStringView(text).sliced(end, next - end).toUtf8().size();
        if (bytes > maxBytes) {
            break;
        }
        end = next;
    }
    return text.left(end);
}

int CustomEqualizer::lowestFreeID(const std::vector<int>& used) {
    std::vector<int> taken(used);
    std::sort(taken.begin(), taken.end());
    int candidate = firstID;
    for (int value : taken) {
        if (value == candidate) {
            ++candidate;
        } else if (value > candidate) {
            break;
        }
    }
    return candidate;
}

bool CustomEqualizer::isRefusedInName(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
        return true;
    case QChar::Other_Format:
        break;
    default:
        return false;
    }
    const bool allowed = c == 0x00AD                        // soft hyphen
                         || c == 0x061C                     // Arabic letter mark
                         || (c >= 0x200C && c <= 0x200F)    // non-joiner, joiner, LRM, RLM
                         || c == 0x2060                     // word joiner
                         || (c >= 0xE0020 && c <= 0xE007F); // tags of flag sequences
    return !allowed;
}

std::optional<char32_t> CustomEqualizer::refusedCharacter(const QString& name) {
    for (const char32_t c : name.toUcs4()) {
        if (isRefusedInName(c)) {
            return c;
        }
    }
    return std::nullopt;
}

} // namespace tavelin
