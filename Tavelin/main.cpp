#include "Automation/MacPlayback.h"
#include "Client/FreeBudsClient.h"
#include "Platform/BlueZEnvironment.h"
#include "Platform/QSettingsStore.h"
#include "Records/DiagnosticLog.h"
#include "Support/SystemClock.h"
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QStringList>

#include <memory>

using namespace tavelin;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tavelin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tavelin"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVELIN_VERSION));

    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);

    SettingsStore::setStandard(std::make_shared<QSettingsStore>());
    DiagnosticLog::setAccessibilityCheck(&MacPlayback::isTrusted);

    int status = 0;
    {
        SystemClock clock;
        FreeBudsClient::Services services;
        services.clock = &clock;
        services.canControlPlayback = &MacPlayback::isTrusted;
        FreeBudsClient client(BlueZEnvironment::real(), std::move(services));

        client.start();
        if (app.arguments().contains(QStringLiteral("--connect"))) {
            client.connectToMac();
        }
        status = app.exec();
        client.shutdown();
    }
    DiagnosticLog::shutdown();
    SettingsStore::setStandard(nullptr);
    return status;
}
