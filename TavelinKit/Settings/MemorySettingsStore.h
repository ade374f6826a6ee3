#pragma once

#include "Settings/SettingsStore.h"

#include <QHash>

#include <mutex>

namespace tavelin {

/// A settings store that lives only in memory: the stand-in for tests.
class MemorySettingsStore final : public SettingsStore {
    Q_OBJECT
public:
    using SettingsStore::SettingsStore;

    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

private:
    mutable std::mutex mutex_;
    QHash<QString, QVariant> values_;
};

} // namespace tavelin
