#pragma once

#include "Support/Clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavelin {

class SettingsStore;

/// The date stored under `key`; absent when the key is missing or holds no valid date.
std::optional<Clock::WallTime> storedDate(const SettingsStore& store, const QString& key);

/// The time as the date a store keeps (UTC, to the millisecond).
QDateTime toDateTime(Clock::WallTime time);

} // namespace tavelin
