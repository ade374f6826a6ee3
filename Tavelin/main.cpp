#include "AppDelegate.h"
#include "Automation/ComputerPlayback.h"
#include "HandOverMessage.h"
#include "Platform/PulseAudioModel.h"
#include "Platform/QSettingsStore.h"
#include "Platform/XTestMediaKey.h"
#include "Records/DiagnosticLog.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMetaObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>

using namespace tavelin;

namespace {

/// The arguments after the program's name, decoded as the application object would.
QStringList argumentsOf(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

} // namespace

int main(int argc, char* argv[]) {
    // With no display at all (a server, a remote shell), keep the connection and the D-Bus
    // actions working without a window instead of aborting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qWarning("no display: running without a window");
    }

    // The single-instance check comes before the application object: a later start that
    // only hands over opens no display connection and loads no views.
    const QStringList arguments = argumentsOf(argc, argv);
    const HandOverMessage message = HandOverMessage::fromArguments(arguments);
    SingleInstance instance;
    const SingleInstance::Claim claim = instance.probe(message);
    switch (claim) {
    case SingleInstance::Claim::handedOver:
        return 0;
    case SingleInstance::Claim::handOverFailed:
        return 1;
    case SingleInstance::Claim::primary:
    case SingleInstance::Claim::unavailable:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelin"));
    QApplication::setOrganizationName(QStringLiteral("Tavelin"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELIN_VERSION));
    // Closing the panel or the settings window leaves the program running in the tray.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before anything that must be shut down: a SIGTERM always ends the program through its
    // normal exit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app,
                     &QCoreApplication::quit);

    if (claim == SingleInstance::Claim::primary) {
        instance.listen(); // says itself when it cannot; this copy then runs on its own
    }

    SettingsStore::setStandard(std::make_shared<QSettingsStore>());

    // The sound server's live model connects in the background; the automation reads it.
    PulseAudioModel sound;
    PulseAudioModel::setShared(&sound);
    // Opened here, waiting once for the X server like the application's own connection just
    // did, so that the first check of the key already tells the truth; later openings, after
    // a failure, happen off this thread.
    XTestMediaKey keys;
    keys.openNow();
    XTestMediaKey::setShared(&keys);
    DiagnosticLog::setAccessibilityCheck(&ComputerPlayback::isTrusted);

    int status = 0;
    {
        AppDelegate delegate;
        delegate.launch(arguments.contains(QStringLiteral("--connect")));
        // Reading the desktop's font configuration is most of the work of the panel's first
        // opening; done now on a worker, off the way of the tray item and of that opening.
        QThreadPool::globalInstance()->start([] { (void)QFontDatabase::families(); });
        QObject::connect(&delegate, &AppDelegate::quitRequested, &app, &QCoreApplication::quit);
        QObject::connect(&instance, &SingleInstance::received, &delegate, &AppDelegate::handOver);
        // This start's own URLs, once the event loop runs.
        QMetaObject::invokeMethod(
            &delegate, [&delegate, urls = message.urls] { delegate.openURLs(urls); },
            Qt::QueuedConnection);
        status = app.exec();
        delegate.shutdown();
    }
    // Work still on the pool's threads (an update archive's check, told to stop when its
    // checker went) ends before the application and its event loop go.
    QThreadPool::globalInstance()->waitForDone();
    DiagnosticLog::shutdown();
    SettingsStore::setStandard(nullptr);
    return status;
}
