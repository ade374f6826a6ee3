#pragma once

#include <QLoggingCategory>

/// The application shell's log: hand-overs, URL actions, panel and tray events (info level).
Q_DECLARE_LOGGING_CATEGORY(lcShell)
