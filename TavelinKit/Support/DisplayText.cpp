#include "Support/DisplayText.h"

#include <QList>

namespace tavelin::DisplayText {

namespace {

bool isBidiControl(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isBreakingSpace(char32_t c) {
    // Controls (tabs and line feeds included), the line and paragraph separators and the
    // next-line character all end a line somewhere; a view shows them as one space.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || QChar::isSpace(c);
}

QString clean(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char32_t c : text.toUcs4()) {
        if (isBidiControl(c)) {
            continue;
        }
        if (isBreakingSpace(c)) {
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace) {
            out.append(QLatin1Char(' '));
            pendingSpace = false;
        }
        if (QChar::requiresSurrogates(c)) {
            out.append(QChar(QChar::highSurrogate(c)));
            out.append(QChar(QChar::lowSurrogate(c)));
        } else {
            out.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return out;
}

} // namespace

QString oneLine(const QString& text, qsizetype limit) {
    QString out = clean(text);
    if (limit > 0 && out.size() > limit) {
        qsizetype cut = limit - 1;
        if (cut > 0 && out.at(cut - 1).isHighSurrogate()) {
            --cut;
        }
        out.truncate(cut);
        out.append(QChar(0x2026));
    }
    return out;
}

QString message(const QString& text) {
    return clean(text);
}

} // namespace tavelin::DisplayText
