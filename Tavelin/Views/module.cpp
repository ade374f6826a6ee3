// The views' module: the program loads it when it first makes a window (see ViewsModule).
#include "Shell/QmlViewMaker.h"
#include "ViewsModule.h"

#include <QQuickWindow>
#include <QSGRendererInterface>

// What the program resolves by name (see ViewsModule.h).
extern "C" Q_DECL_EXPORT const char* tavelinViewsVersion();
extern "C" Q_DECL_EXPORT void tavelinViewsFactory(tavelin::ViewMaker::Factory* factory);

const char* tavelinViewsVersion() {
    return TAVELIN_VERSION;
}

void tavelinViewsFactory(tavelin::ViewMaker::Factory* factory) {
    // A small panel draws well in software, and the GL driver's libraries and buffers stay
    // out of memory; a backend the user chose still wins. Set before the first window.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") &&
        qEnvironmentVariableIsEmpty("QMLSCENE_DEVICE") &&
        qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    *factory = tavelin::QmlViewMaker::factory();
}
