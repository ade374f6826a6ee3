#pragma once

#include "Model/ClientModel.h"
#include "Model/SettingsModel.h"
#include "Theme/ThemeStyle.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace tavelin {

// The views' names for types the tray process keeps without a QML engine: those types stay
// free of QML, and only the views' module, loaded when a window is first made, registers them.

/// `Client`: the engine's client model (see ClientModel::forEngine).
struct ClientSingleton {
    Q_GADGET
    QML_FOREIGN(tavelin::ClientModel)
    QML_NAMED_ELEMENT(Client)
    QML_SINGLETON
public:
    static ClientModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

/// `AppSettings`: the engine's settings model (see SettingsModel::forEngine).
struct AppSettingsSingleton {
    Q_GADGET
    QML_FOREIGN(tavelin::SettingsModel)
    QML_NAMED_ELEMENT(AppSettings)
    QML_SINGLETON
public:
    static SettingsModel* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

/// The theme's colours as a value the views read.
struct ThemeStyleValue {
    Q_GADGET
    QML_FOREIGN(tavelin::ThemeStyle)
    QML_ANONYMOUS
};

} // namespace tavelin
