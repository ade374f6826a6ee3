#include "Settings/SettingsStore.h"

#include "Settings/MemorySettingsStore.h"

#include <mutex>

namespace tavelin {

namespace {
std::mutex standardMutex;
std::shared_ptr<SettingsStore>& standardSlot() {
    static std::shared_ptr<SettingsStore> store;
    return store;
}
} // namespace

bool SettingsStore::boolValue(const QString& key, bool fallback) const {
    const QVariant v = value(key);
    if (!v.isValid()) {
        return fallback;
    }
    if (v.typeId() == QMetaType::Bool) {
        return v.toBool();
    }
    // QSettings hands back text for values read from its file.
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return fallback;
}

QString SettingsStore::stringValue(const QString& key, const QString& fallback) const {
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : fallback;
}

std::shared_ptr<SettingsStore> SettingsStore::standard() {
    std::lock_guard lock(standardMutex);
    auto& slot = standardSlot();
    if (!slot) {
        slot = std::make_shared<MemorySettingsStore>();
    }
    return slot;
}

void SettingsStore::setStandard(std::shared_ptr<SettingsStore> store) {
    std::lock_guard lock(standardMutex);
    standardSlot() = std::move(store);
}

} // namespace tavelin
