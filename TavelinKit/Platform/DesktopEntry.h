#pragma once

#include <QString>

namespace tavelin {

/// The text rules of desktop entry files (the .desktop files of menus and autostart).
namespace DesktopEntry {

/// `argument` as one argument of an Exec key, exactly as it goes in the file: in double
/// quotes, with a backslash before `"`, backtick, `$` and backslash, `%` doubled so it is
/// no field code, and then the file's own escapes (backslash doubled, line breaks and tabs
/// as \n, \r, \t). Any path is safe this way, however odd its characters.
QString execArgument(const QString& argument);

} // namespace DesktopEntry
} // namespace tavelin
