#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace tavelin {

/// The user's preferences under their fixed keys. Every write announces the key through
/// `changed`, so observers re-read what they show. Implementations are safe to use from
/// any thread (the diagnostic log reads its switch from its callers' threads).
class SettingsStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SettingsStore() override = default;

    virtual QVariant value(const QString& key, const QVariant& fallback = {}) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
    virtual bool contains(const QString& key) const = 0;

    /// A Boolean key: the fallback when the key is absent or does not hold a Boolean-like value.
    bool boolValue(const QString& key, bool fallback) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;

    /// The process-wide store. Until one is installed this is an empty in-memory store, so
    /// code under test never reads or writes the user's real preferences by accident.
    static std::shared_ptr<SettingsStore> standard();
    static void setStandard(std::shared_ptr<SettingsStore> store);

signals:
    void changed(const QString& key);
};

} // namespace tavelin
