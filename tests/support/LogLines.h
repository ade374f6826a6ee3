#pragma once

#include "Records/DiagnosticLog.h"

#include <QStringList>

namespace tavelin::test {

/// The diagnostic log's lines without their time stamps; with a category, only that
/// category's messages.
inline QStringList logLines(const QString& category = {}) {
    QStringList out;
    for (const QString& line : DiagnosticLog::contents().split('\n', Qt::SkipEmptyParts)) {
        const QString rest = line.mid(24);
        if (category.isEmpty()) {
            out << rest;
        } else if (rest.startsWith(QLatin1Char('[') + category + QStringLiteral("] "))) {
            out << rest.mid(category.size() + 3);
        }
    }
    return out;
}

} // namespace tavelin::test
