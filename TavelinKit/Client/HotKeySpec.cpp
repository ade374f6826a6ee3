#include "Client/HotKeySpec.h"

#include <QRegularExpression>
#include <QStringList>

namespace tavelin {

namespace {

std::optional<std::uint32_t> modifierMask(const QString& word) {
    static const std::map<QString, std::uint32_t> masks{
        {QStringLiteral("cmd"), HotKeySpec::commandMask},
        {QStringLiteral("command"), HotKeySpec::commandMask},
        {QStringLiteral("super"), HotKeySpec::commandMask},
        {QStringLiteral("meta"), HotKeySpec::commandMask},
        {QStringLiteral("shift"), HotKeySpec::shiftMask},
        {QStringLiteral("opt"), HotKeySpec::optionMask},
        {QStringLiteral("option"), HotKeySpec::optionMask},
        {QStringLiteral("alt"), HotKeySpec::optionMask},
        {QStringLiteral("ctrl"), HotKeySpec::controlMask},
        {QStringLiteral("control"), HotKeySpec::controlMask},
    };
    const auto found = masks.find(word);
    if (found == masks.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace

const std::map<QString, std::uint32_t>& HotKeySpec::keyCodes() {
    static const std::map<QString, std::uint32_t> codes{
        {QStringLiteral("a"), 0},  {QStringLiteral("s"), 1},  {QStringLiteral("d"), 2},
        {QStringLiteral("f"), 3},  {QStringLiteral("h"), 4},  {QStringLiteral("g"), 5},
        {QStringLiteral("z"), 6},  {QStringLiteral("x"), 7},  {QStringLiteral("c"), 8},
        {QStringLiteral("v"), 9},  {QStringLiteral("b"), 11}, {QStringLiteral("q"), 12},
        {QStringLiteral("w"), 13}, {QStringLiteral("e"), 14}, {QStringLiteral("r"), 15},
        {QStringLiteral("y"), 16}, {QStringLiteral("t"), 17}, {QStringLiteral("1"), 18},
        {QStringLiteral("2"), 19}, {QStringLiteral("3"), 20}, {QStringLiteral("4"), 21},
        {QStringLiteral("6"), 22}, {QStringLiteral("5"), 23}, {QStringLiteral("9"), 25},
        {QStringLiteral("7"), 26}, {QStringLiteral("8"), 28}, {QStringLiteral("0"), 29},
        {QStringLiteral("o"), 31}, {QStringLiteral("u"), 32}, {QStringLiteral("i"), 34},
        {QStringLiteral("p"), 35}, {QStringLiteral("l"), 37}, {QStringLiteral("j"), 38},
        {QStringLiteral("k"), 40}, {QStringLiteral("n"), 45}, {QStringLiteral("m"), 46},
    };
    return codes;
}

QString HotKeySpec::storedText(const QString& text) {
    // A word is what lies between separators, as the parser splits it.
    static const QRegularExpression superKey(QStringLiteral("(?<=^|[+ ])(?:super|meta)(?=[+ ]|$)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString stored = text;
    stored.replace(superKey, QStringLiteral("cmd"));
    return stored;
}

std::optional<HotKeySpec> HotKeySpec::parse(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[+ ]"));
    const QStringList pieces = text.toLower().split(separators, Qt::SkipEmptyParts);
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    const auto key = keyCodes().find(pieces.back());
    if (key == keyCodes().end()) {
        return std::nullopt;
    }
    std::uint32_t modifiers = 0;
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const auto mask = modifierMask(pieces[i]);
        if (!mask) {
            return std::nullopt;
        }
        modifiers |= *mask;
    }
    // Shift alone would take a plain character away from every other program.
    if ((modifiers & (commandMask | optionMask | controlMask)) == 0) {
        return std::nullopt;
    }
    return HotKeySpec{key->second, modifiers};
}

} // namespace tavelin
