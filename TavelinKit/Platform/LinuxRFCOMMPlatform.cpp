#include "Platform/LinuxRFCOMMPlatform.h"

#include "Platform/RFCOMMConnector.h"
#include "Platform/SDPScannerOutput.h"
#include "Platform/SocketChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

namespace tavelin {

namespace {
// The program's own category: a failed query is one step of the connection's retry loop,
// whose outcome the client writes to the diagnostic log ("open failed").
Q_LOGGING_CATEGORY(rfcommLog, "client", QtWarningMsg)

/// Stops a query's process without waiting for it: the kill is sent now, and the process is
/// reaped when the object goes, which for a killed child takes no time.
void drop(QProcess* process) {
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    if (process->state() != QProcess::NotRunning) {
        process->kill();
    }
    // It may be reporting right now.
    process->deleteLater();
}
} // namespace

LinuxRFCOMMPlatform::LinuxRFCOMMPlatform(QBluetoothAddress device, LocalAdapter localAdapter)
    : LinuxRFCOMMPlatform(std::move(device), std::move(localAdapter), ServiceQuery::standard()) {}

LinuxRFCOMMPlatform::LinuxRFCOMMPlatform(QBluetoothAddress device, LocalAdapter localAdapter,
                                         ServiceQuery query)
    : device_(std::move(device)), localAdapter_(std::move(localAdapter)),
      serviceQuery_(std::move(query)) {}

LinuxRFCOMMPlatform::~LinuxRFCOMMPlatform() {
    cancelServiceQuery();
}

QString LinuxRFCOMMPlatform::scannerProgram() {
    const QFileInfo program(QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)),
                            QStringLiteral("sdpscanner"));
    return program.isFile() && program.isExecutable() ? program.filePath() : QString();
}

LinuxRFCOMMPlatform::ServiceQuery LinuxRFCOMMPlatform::ServiceQuery::standard() {
    return {scannerProgram(), queryTimeLimit};
}

void LinuxRFCOMMPlatform::queryServices(ServicesHandler done) {
    cancelServiceQuery();
    const std::optional<QBluetoothAddress> local =
        localAdapter_ ? localAdapter_() : std::optional<QBluetoothAddress>();
    const QString program = serviceQuery_.program;
    if (!local || program.isEmpty()) {
        // No adapter to ask through, or no way to ask: a failed query.
        qCInfo(rfcommLog, "service query not possible: %s",
               !local ? "no adapter switched on" : "the SDP helper program is missing");
        done({});
        return;
    }

    // Owned by the application too, so one still ending when the program quits goes with it.
    auto* process = new QProcess(QCoreApplication::instance());
    query_ = process;
    auto output = std::make_shared<QByteArray>();
    auto answered = std::make_shared<bool>(false);
    // Whichever comes first answers, once: the end of the program, a failed start, the time
    // limit or too much output.
    auto answer = [process, output, answered, done = std::move(done)](bool complete) {
        if (std::exchange(*answered, true)) {
            return;
        }
        drop(process);
        std::vector<RFCOMMService> services;
        if (complete) {
            services = SDPScannerOutput::services(*output);
        }
        // The receiver may drop this platform object: nothing of it is touched after the call.
        const ServicesHandler handler = done;
        handler(std::move(services));
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, output, answer] {
                         output->append(process->readAllStandardOutput());
                         if (output->size() > SDPScannerOutput::sizeLimit) {
                             qCInfo(rfcommLog, "service query stopped: too much output");
                             answer(false);
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, output, answer](int exitCode, QProcess::ExitStatus status) {
                         output->append(process->readAllStandardOutput());
                         const bool ok = status == QProcess::NormalExit && exitCode == 0;
                         if (!ok) {
                             qCInfo(rfcommLog, "service query failed (exit status %d)", exitCode);
                         }
                         answer(ok && output->size() <= SDPScannerOutput::sizeLimit);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [answer](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             qCInfo(rfcommLog, "service query could not start");
                             answer(false);
                         }
                     });
    QTimer::singleShot(serviceQuery_.timeLimit, process, [answer] {
        qCInfo(rfcommLog, "service query stopped: no answer in time");
        answer(false);
    });

    // Its progress lines on the error output say nothing the outcome does not.
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setProgram(program);
    process->setArguments({device_.toString(), local->toString()});
    process->start(QIODevice::ReadOnly);
}

void LinuxRFCOMMPlatform::cancelServiceQuery() {
    if (QProcess* process = query_.data()) {
        query_.clear();
        drop(process);
    }
}

std::shared_ptr<RFCOMMChannel> LinuxRFCOMMPlatform::makeChannel() {
    return std::make_shared<SocketChannel>(std::make_unique<RFCOMMConnector>(device_));
}

} // namespace tavelin
