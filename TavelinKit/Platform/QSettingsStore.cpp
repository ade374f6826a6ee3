#include "Platform/QSettingsStore.h"

#include "Records/RecordsLog.h"

#include <QMetaObject>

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
    scheduleSave();
    emit changed(key);
}

void QSettingsStore::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        settings_.remove(key);
    }
    scheduleSave();
    emit changed(key);
}

bool QSettingsStore::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_.contains(key);
}

void QSettingsStore::scheduleSave() {
    {
        std::lock_guard lock(mutex_);
        if (saveScheduled_) {
            return;
        }
        saveScheduled_ = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { save(); }, Qt::QueuedConnection);
}

bool QSettingsStore::save() {
    std::lock_guard lock(mutex_);
    saveScheduled_ = false;
    settings_.sync();
    const QSettings::Status status = settings_.status();
    if (status != QSettings::NoError) {
        // QSettings keeps the changes in memory and writes them all at its next sync.
        if (!lastSaveFailed_) {
            RecordsLog::fileProblem(
                QStringLiteral("cannot save the preferences to %1 (%2); trying again at the next "
                               "change")
                    .arg(settings_.fileName(), status == QSettings::AccessError
                                                   ? QStringLiteral("access error")
                                                   : QStringLiteral("format error")));
        }
        lastSaveFailed_ = true;
        return false;
    }
    if (lastSaveFailed_) {
        RecordsLog::fileProblem(QStringLiteral("the preferences are saved again"));
    }
    lastSaveFailed_ = false;
    return true;
}

} // namespace tavelin
