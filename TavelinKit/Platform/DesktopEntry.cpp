#include "Platform/DesktopEntry.h"

namespace tavelin::DesktopEntry {

QString execArgument(const QString& argument) {
    // The quoting of the Exec key's own syntax.
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
            quoted += c;
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1String("%%");
        } else {
            quoted += c;
        }
    }
    quoted += QLatin1Char('"');

    // The escapes of every string value, applied over that: a reader undoes them first.
    QString escaped;
    escaped.reserve(quoted.size() + 8);
    for (const QChar c : std::as_const(quoted)) {
        if (c == QLatin1Char('\\')) {
            escaped += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            escaped += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            escaped += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            escaped += QLatin1String("\\t");
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace tavelin::DesktopEntry
