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

namespace {

/// White space and line breaks at the ends of a name: the separators (general category Z)
/// and U+000A to U+000D and U+0085.
bool blankInName(char32_t c) {
    if ((c >= 0x0A && c <= 0x0D) || c == 0x85) {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

/// `text` without the code points `drop` names; a surrogate pair is judged whole, and a
/// lone surrogate is kept as it is.
template <typename Drop> QString nameWithout(const QString& text, Drop drop) {
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        if (!drop(c)) {
            kept.append(QStringView(text).sliced(i, length));
        }
        i += length;
    }
    return kept;
}

} // namespace

std::optional<CustomEqualizer::NameFault> CustomEqualizer::nameFault(const QString& name) {
    const QList<uint> scalars = name.toUcs4();
    if (std::all_of(scalars.begin(), scalars.end(),
                    [](uint c) { return blankInName(static_cast<char32_t>(c)); })) {
        return NameFault::blank;
    }
    if (name.toUtf8().size() > maxNameBytes) {
        return NameFault::tooLong;
    }
    if (const auto refused = refusedCharacter(name)) {
        return QChar::category(*refused) == QChar::Other_Control ? NameFault::controlCharacter
                                                                 : NameFault::formatCharacter;
    }
    return std::nullopt;
}

QString CustomEqualizer::withoutRefusedCharacters(const QString& name) {
    return nameWithout(name, [](char32_t c) { return isRefusedInName(c); });
}

QString CustomEqualizer::editedName(const QString& text) {
    const QString oneLine = nameWithout(text, [](char32_t c) {
        return isRefusedInName(c) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
    return truncatedName(oneLine, maxNameBytes);
}

} // namespace tavelin
