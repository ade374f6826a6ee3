#include "Model/StoredSetting.h"

#include "Model/SettingsModel.h"

#include <QQmlEngine>

namespace tavelin {

StoredSetting::StoredSetting(QObject* parent) : QObject(parent) {}

void StoredSetting::componentComplete() {
    model_ = SettingsModel::forEngine(qmlEngine(this));
    if (model_) {
        connect(model_, &SettingsModel::changed, this, [this](const QString& changedKey) {
            if (changedKey == key_) {
                reload();
            }
        });
    }
    reload();
}

void StoredSetting::setKey(const QString& key) {
    if (key == key_) {
        return;
    }
    key_ = key;
    emit keyChanged();
    reload();
}

void StoredSetting::setFallback(const QVariant& fallback) {
    if (fallback == fallback_) {
        return;
    }
    fallback_ = fallback;
    emit fallbackChanged();
    reload();
}

void StoredSetting::setValue(const QVariant& value) {
    if (model_ && !key_.isEmpty()) {
        model_->setValue(key_, value); // comes back through `changed`
    }
}

void StoredSetting::reload() {
    const QVariant next = model_ && !key_.isEmpty() ? model_->value(key_, fallback_) : fallback_;
    if (next == value_ && next.typeId() == value_.typeId()) {
        return;
    }
    value_ = next;
    emit valueChanged();
}

} // namespace tavelin
