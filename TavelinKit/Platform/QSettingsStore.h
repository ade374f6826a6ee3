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

    /// Writes the changes to the file now and checks that it worked. A failure is logged
    /// and the changes stay in memory, to be written again at the next change.
    bool save();

private:
    /// Saves once the current event has been handled: a burst of changes writes once.
    void scheduleSave();

    // QSettings is reentrant, not thread-safe: one lock around the one instance.
    mutable std::mutex mutex_;
    mutable QSettings settings_;
    bool saveScheduled_ = false;  // under mutex_
    bool lastSaveFailed_ = false; // under mutex_
};

} // namespace tavelin
