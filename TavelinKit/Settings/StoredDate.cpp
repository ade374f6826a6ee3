#include "Settings/StoredDate.h"

#include "Settings/SettingsStore.h"

#include <QTimeZone>
#include <QVariant>

namespace tavelin {

std::optional<Clock::WallTime> storedDate(const SettingsStore& store, const QString& key) {
    const QVariant value = store.value(key);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid()) {
        return std::nullopt; // missing or not a date
    }
    return Clock::WallTime(std::chrono::milliseconds(value.toDateTime().toMSecsSinceEpoch()));
}

QDateTime toDateTime(Clock::WallTime time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

} // namespace tavelin
