#include "Model/SettingsModel.h"

namespace tavelin {

namespace {
constexpr const char* settingsEngineSlot = "tavelinSettingsModel";
} // namespace

SettingsModel::SettingsModel(std::shared_ptr<SettingsStore> store, QObject* parent)
    : QObject(parent), store_(store ? std::move(store) : SettingsStore::standard()) {
    connect(store_.get(), &SettingsStore::changed, this, &SettingsModel::changed);
}

SettingsModel* SettingsModel::forEngine(QObject* engine) {
    if (engine == nullptr) {
        return nullptr;
    }
    auto* model =
        qobject_cast<SettingsModel*>(engine->property(settingsEngineSlot).value<QObject*>());
    if (model == nullptr) {
        model = new SettingsModel({}, engine);
        setForEngine(engine, model);
    }
    return model;
}

void SettingsModel::setForEngine(QObject* engine, SettingsModel* model) {
    engine->setProperty(settingsEngineSlot, QVariant::fromValue<QObject*>(model));
}

QVariant SettingsModel::value(const QString& key, const QVariant& fallback) const {
    if (!store_->contains(key)) {
        return fallback;
    }
    switch (fallback.typeId()) {
    case QMetaType::Bool:
        return store_->boolValue(key, fallback.toBool());
    case QMetaType::QString:
        return store_->stringValue(key, fallback.toString());
    default:
        return store_->value(key, fallback);
    }
}

void SettingsModel::setValue(const QString& key, const QVariant& value) {
    store_->setValue(key, value);
}

void SettingsModel::remove(const QString& key) {
    store_->remove(key);
}

bool SettingsModel::contains(const QString& key) const {
    return store_->contains(key);
}

} // namespace tavelin
