#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcRecords)

namespace tavelin::RecordsLog {

/// A problem with one of the kept files (refused link, failed write, file moved aside):
/// always to the program's own output, and to the diagnostic log when it is on. The record
/// files never fail towards their callers, so this is where such a problem is seen.
void fileProblem(const QString& message);

} // namespace tavelin::RecordsLog
