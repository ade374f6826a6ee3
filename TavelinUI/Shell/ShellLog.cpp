#include "Shell/ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "tavelin.shell", QtWarningMsg)
