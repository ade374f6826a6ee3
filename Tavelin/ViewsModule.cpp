#include "ViewsModule.h"

#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QLibrary>

namespace tavelin {

QString ViewsModule::besideProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavelin-views.so");
}

ViewMaker::Factory ViewsModule::factory(const QString& path) {
    return [path](ClientModel& client, SettingsModel& settings,
                  std::function<void()> quit) -> std::unique_ptr<ViewMaker> {
        // Loaded once and never unloaded: the engine's types and the windows come from it.
        static ViewMaker::Factory loaded;
        if (!loaded) {
            QLibrary module(path);
            const auto entry =
                reinterpret_cast<ViewsModuleEntry>(module.resolve(viewsModuleEntryName));
            if (entry == nullptr) {
                qCWarning(lcShell).noquote() << "cannot load the views:" << module.errorString();
                return nullptr;
            }
            entry(&loaded);
            if (!loaded) {
                qCWarning(lcShell).noquote()
                    << "cannot load the views: the module" << path << "made none";
                return nullptr;
            }
        }
        return loaded(client, settings, std::move(quit));
    };
}

} // namespace tavelin
