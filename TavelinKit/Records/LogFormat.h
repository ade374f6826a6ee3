#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavelin::LogFormat {

// How values are written inside diagnostic lines, so every writer shows them alike.

/// Two lower-case hexadecimal digits: 0x05 is "05".
QString hexByte(std::uint8_t value);
/// "true" or "false".
QString boolean(bool value);
/// "true", "false" or "unknown" when absent.
QString optionalBoolean(std::optional<bool> value);
/// The elements joined with ", "; an empty list gives "".
QString list(const QStringList& items);
/// "[" ids in decimal joined with ", " "]".
QString channelList(const std::vector<int>& channels);
/// Where a value inserted from outside (a player's status, an error text from another
/// program, a device name) is cut, in UTF-16 units, and what marks the cut.
inline constexpr qsizetype outsideLimit = 1024;
inline const QString cutMarker = QStringLiteral("\u2026[cut]");
/// A value from outside, cut at `outsideLimit` with `cutMarker` after it; shorter values
/// are unchanged. A cut never splits a surrogate pair.
QString outside(const QString& value);
/// `list` of values from outside, each cut as by `outside`.
QString outsideList(const QStringList& items);
/// The text with every control character, line and paragraph separator and bidirectional
/// control written as an escape ("\n", "\r", "\t", else "\uXXXX"), so no value can
/// forge a line or reorder how a line reads. Other text is unchanged.
QString escaped(const QString& text);
/// A point in time in UTC: "yyyy-MM-dd HH:mm:ss +0000".
QString utcTime(std::chrono::system_clock::time_point when);

} // namespace tavelin::LogFormat
