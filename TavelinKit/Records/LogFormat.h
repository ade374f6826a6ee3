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
/// A point in time in UTC: "yyyy-MM-dd HH:mm:ss +0000".
QString utcTime(std::chrono::system_clock::time_point when);

} // namespace tavelin::LogFormat
