#pragma once

#include "Settings/SettingsStore.h"

#include <QSettings>

#include <mutex>

namespace tavelin {

/// The user's preferences on disk, through QSettings (~/.config/Tavelin/Tavelin.conf).
class QSettingsStore final : public SettingsStore {
    Q_OBJECT
public:
    explicit QSettingsStore(QObject* parent = nullptr);
    /// A store backed by one given file, for tools and tests.
    explicit QSettingsStore(const QString& fileName, QObject* parent = nullptr);

    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    // QSettings is reentrant, not thread-safe: one lock around the one instance.
    mutable std::mutex mutex_;
    mutable QSettings settings_;
};

} // namespace tavelin
