#pragma once

#include "Settings/SettingsStore.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace tavelin {

/// The user's preferences for the views: the settings store behind the views' singleton
/// `AppSettings`. Reads and writes go straight to the store; every write anywhere in
/// the program comes back through `changed(key)`. Bindings that should follow one key use
/// `StoredSetting` instead of calling `value` directly.
class SettingsModel : public QObject {
    Q_OBJECT

public:
    /// Over the given store; the process-wide store when it is null.
    explicit SettingsModel(std::shared_ptr<SettingsStore> store, QObject* parent = nullptr);

    /// The model the views of this QML engine read (see ViewEngine::prepare); one over the
    /// process-wide store when none was set.
    static SettingsModel* forEngine(QObject* engine);
    static void setForEngine(QObject* engine, SettingsModel* model);

    SettingsStore& store() const { return *store_; }

    /// The stored value, or `fallback` when the key is absent. With a Boolean or text
    /// fallback the value is read as that type (the store may hand back text for both).
    Q_INVOKABLE QVariant value(const QString& key, const QVariant& fallback = {}) const;
    Q_INVOKABLE void setValue(const QString& key, const QVariant& value);
    Q_INVOKABLE void remove(const QString& key);
    Q_INVOKABLE bool contains(const QString& key) const;

signals:
    void changed(const QString& key);

private:
    std::shared_ptr<SettingsStore> store_;
};

} // namespace tavelin
