#include "Model/CoreTypes.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace tavelin {

// The models outlive the engine's JavaScript: the controller (or the engine, for a model it
// made itself) owns them.

ClientModel* ClientSingleton::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/) {
    ClientModel* model = ClientModel::forEngine(engine);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

SettingsModel* AppSettingsSingleton::create(QQmlEngine* engine, QJSEngine* /*scriptEngine*/) {
    SettingsModel* model = SettingsModel::forEngine(engine);
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    return model;
}

} // namespace tavelin
