#pragma once

#include <QString>

namespace tavelin::DisplayText {

/// How many characters (UTF-16 units) of one outside text a view shows at most by default.
inline constexpr qsizetype defaultLimit = 120;

/// Outside text (a device, host or profile name, a file name inside a message, a text from
/// the update feed) as a view may show it: one line, with every control character and line
/// or paragraph separator turned into a space, runs of white space made one space, every
/// bidirectional control removed so the text cannot reorder what is shown around it, and
/// cut at `limit` with "…" (never inside a surrogate pair). Joiners and other format
/// characters that emoji and scripts need are kept.
QString oneLine(const QString& text, qsizetype limit = defaultLimit);

/// `oneLine` for a message that quotes outside text: separators, controls and bidirectional
/// controls are treated alike, but nothing is cut.
QString message(const QString& text);

} // namespace tavelin::DisplayText
