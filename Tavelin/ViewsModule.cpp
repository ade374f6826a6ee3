#include "ViewsModule.h"

#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QLibrary>

#include <memory>

namespace tavelin {

QString ViewsModule::besideProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tavelin-views.so");
}

ViewMaker::Factory ViewsModule::factory(const QString& path) {
    // Loaded once and never unloaded: the engine's types and the windows come from it.
    auto loaded = std::make_shared<ViewMaker::Factory>();
    return [path, loaded](ClientModel& client, SettingsModel& settings,
                          std::function<void()> quit) -> std::unique_ptr<ViewMaker> {
        if (!*loaded) {
            QLibrary module(path);
            const auto entry =
                reinterpret_cast<ViewsModuleEntry>(module.resolve(viewsModuleEntryName));
            if (entry == nullptr) {
                qCWarning(lcShell).noquote() << "cannot load the views:" << module.errorString();
                return nullptr;
            }
            entry(loaded.get());
            if (!*loaded) {
                qCWarning(lcShell).noquote()
                    << "cannot load the views: the module" << path << "made none";
                return nullptr;
            }
        }
        return (*loaded)(client, settings, std::move(quit));
    };
}

} // namespace tavelin
