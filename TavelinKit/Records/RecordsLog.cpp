#include "Records/RecordsLog.h"

#include "Records/DiagnosticLog.h"

Q_LOGGING_CATEGORY(lcRecords, "records")

namespace tavelin::RecordsLog {

void fileProblem(const QString& message) {
    qCWarning(lcRecords).noquote() << message;
    DiagnosticLog::write(QStringLiteral("file"), [&] { return message; });
}

} // namespace tavelin::RecordsLog
