#include "ViewsModule.h"

#include "Shell/ShellLog.h"

#include <QCoreApplication>
#include <QLibrary>

#include <cstring>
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
            // Every symbol now, so a module that needs what this program lacks fails here
            // instead of ending the program at its first call.
            module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
            const auto version =
                reinterpret_cast<ViewsModuleVersion>(module.resolve(viewsModuleVersionName));
            const auto entry =
                reinterpret_cast<ViewsModuleEntry>(module.resolve(viewsModuleEntryName));
            if (version == nullptr || entry == nullptr) {
                qCWarning(lcShell).noquote() << "cannot load the views:" << module.errorString();
                return nullptr;
            }
            if (std::strcmp(version(), TAVELIN_VERSION) != 0) {
                qCWarning(lcShell).noquote()
                    << "cannot load the views: the module" << path << "is of version" << version()
                    << "and this program of" << TAVELIN_VERSION
                    << "(restart Tavelin after installing it)";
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
