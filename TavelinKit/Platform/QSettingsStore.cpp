#include "Platform/QSettingsStore.h"

namespace tavelin {

QSettingsStore::QSettingsStore(QObject* parent)
    : SettingsStore(parent), settings_(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Tavelin"), QStringLiteral("Tavelin")) {}

QSettingsStore::QSettingsStore(const QString& fileName, QObject* parent)
    : SettingsStore(parent), settings_(fileName, QSettings::IniFormat) {}

QVariant QSettingsStore::value(const QString& key, const QVariant& fallback) const {
    std::lock_guard lock(mutex_);
    return settings_.value(key, fallback);
}

void QSettingsStore::setValue(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(mutex_);
        settings_.setValue(key, value);
    }
    emit changed(key);
}

void QSettingsStore::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        settings_.remove(key);
    }
    emit changed(key);
}

bool QSettingsStore::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_.contains(key);
}

} // namespace tavelin
