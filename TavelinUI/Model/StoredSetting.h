#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <QtQmlIntegration>

namespace tavelin {

class SettingsModel;

/// One stored setting as a bindable value, for views that show a preference and follow
/// every change of it, wherever it comes from:
///
///     StoredSetting { id: theme; key: "appTheme"; fallback: "gold" }
///     ... theme.value ...   theme.value = "neon"
///
/// `value` is the stored value read as the fallback's type, or the fallback when absent.
class StoredSetting : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant fallback READ fallback WRITE setFallback NOTIFY fallbackChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    explicit StoredSetting(QObject* parent = nullptr);

    QString key() const { return key_; }
    void setKey(const QString& key);
    QVariant fallback() const { return fallback_; }
    void setFallback(const QVariant& fallback);
    QVariant value() const { return value_; }
    /// Stores the value under the key.
    void setValue(const QVariant& value);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void keyChanged();
    void fallbackChanged();
    void valueChanged();

private:
    void reload();

    QPointer<SettingsModel> model_;
    QString key_;
    QVariant fallback_;
    QVariant value_;
};

} // namespace tavelin
