#include "Settings/MemorySettingsStore.h"

namespace tavelin {

QVariant MemorySettingsStore::value(const QString& key, const QVariant& fallback) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.constFind(key);
    return it == values_.constEnd() ? fallback : *it;
}

void MemorySettingsStore::setValue(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(mutex_);
        values_.insert(key, value);
    }
    emit changed(key);
}

void MemorySettingsStore::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        values_.remove(key);
    }
    emit changed(key);
}

bool MemorySettingsStore::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

} // namespace tavelin
