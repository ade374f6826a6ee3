#include "Shell/ViewEngine.h"

#include "Model/ClientModel.h"
#include "Model/SettingsModel.h"
#include "Theme/SymbolImage.h"
#include "Theme/SymbolImageProvider.h"

#include <QQmlEngine>

// Generated with the module. Referring to it links the module's type registrations into
// every program that prepares an engine, so `import TavelinUI` needs no plugin to load.
void qml_register_types_TavelinUI();

namespace tavelin {

void ViewEngine::prepare(QQmlEngine& engine, ClientModel* client, SettingsModel* settings) {
    // Volatile, so an optimising build keeps the reference and the linker keeps the object
    // file whose static initialiser registers the module.
    void (*volatile registration)() = &qml_register_types_TavelinUI;
    (void)registration;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    if (engine.imageProvider(SymbolImage::providerID) == nullptr) {
        engine.addImageProvider(SymbolImage::providerID, new SymbolImageProvider);
    }
    if (client != nullptr) {
        ClientModel::setForEngine(&engine, client);
    }
    if (settings != nullptr) {
        SettingsModel::setForEngine(&engine, settings);
    }
}

} // namespace tavelin
