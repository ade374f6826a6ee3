#pragma once

#include "Shell/ViewMaker.h"

#include <QString>

namespace tavelin {

/// The views (the QML engine, Qt Quick and the program's QML module) live in a module of their
/// own beside the program, "tavelin-views.so", which the program loads when it first makes a
/// window. Until then the tray process carries none of those libraries.
struct ViewsModule {
    /// The module's file beside the running program.
    static QString besideProgram();
    /// A factory that loads the module at `path` on its first use and makes the views with
    /// it. A module that cannot be loaded is logged, and then no window opens.
    static ViewMaker::Factory factory(const QString& path);
};

/// What the module exports: the version it was built as, which must be the program's own (a
/// copy installed over a running one must not mix), and the entry that fills in the factory
/// of its views.
using ViewsModuleVersion = const char* (*)();
inline constexpr const char* viewsModuleVersionName = "tavelinViewsVersion";
using ViewsModuleEntry = void (*)(ViewMaker::Factory* factory);
inline constexpr const char* viewsModuleEntryName = "tavelinViewsFactory";

} // namespace tavelin
