#include "Shell/QmlViewMaker.h"

#include "Shell/ShellLog.h"
#include "Shell/ViewEngine.h"

#include <QQmlComponent>
#include <QQuickWindow>

namespace tavelin {

QmlViewMaker::QmlViewMaker(ClientModel& client, SettingsModel& settings, std::function<void()> quit)
    : engine_(std::make_unique<QQmlEngine>()) {
    ViewEngine::prepare(*engine_, &client, &settings);
    // A view that quits through Qt.quit() takes the same road as the panel's Quit.
    QObject::connect(engine_.get(), &QQmlEngine::quit, engine_.get(), std::move(quit));
}

std::unique_ptr<QWindow> QmlViewMaker::makeWindow(const QString& file,
                                                  const QVariantMap& properties) {
    QQmlComponent component(engine_.get(), QUrl(viewRoot + file));
    if (component.isError()) {
        qCWarning(lcShell).noquote() << "cannot load" << file << component.errorString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (window == nullptr) {
        qCWarning(lcShell).noquote() << "cannot make" << file << component.errorString();
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(window, QQmlEngine::CppOwnership);
    return std::unique_ptr<QWindow>(window);
}

QObject* QmlViewMaker::engine() const {
    return engine_.get();
}

ViewMaker::Factory QmlViewMaker::factory() {
    return [](ClientModel& client, SettingsModel& settings, std::function<void()> quit) {
        return std::make_unique<QmlViewMaker>(client, settings, std::move(quit));
    };
}

} // namespace tavelin
