#include "AppDelegate.h"

#include "Automation/ComputerPlayback.h"
#include "Client/FreeBudsClient.h"
#include "Model/ClientModel.h"
#include "NoiseControlIntents.h"
#include "Platform/BlueZEnvironment.h"
#include "Platform/BlueZModel.h"
#include "Shell/MenuBarController.h"
#include "Shell/ShellLog.h"
#include "Shell/UrlRouter.h"
#include "Support/SystemClock.h"
#include "SystemTrayItem.h"
#include "ViewsModule.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMessageBox>
#include <QPushButton>

namespace tavelin {

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

AppDelegate::~AppDelegate() {
    // The views and the router hold the client: they go first.
    intents_.reset();
    router_.reset();
    controller_.reset();
    client_.reset();
    bluez_.reset();
}

void AppDelegate::launch(bool connectEarbuds) {
    clock_ = std::make_unique<SystemClock>();
    FreeBudsClient::Services services;
    services.clock = clock_.get();
    services.canControlPlayback = &ComputerPlayback::isTrusted;
    UpdateChecker::Services updates;
    updates.clock = clock_.get();
    // The feed comes through the helper beside the program, which takes the TLS libraries
    // a fetch loads away with it; only the user's own download loads them here.
    updates.fetcher = UpdateFetcher::throughHelper(
        QCoreApplication::applicationDirPath() + QStringLiteral("/tavelin-fetch"), *clock_);
    // The helper replaces the program once it has quit: leave through the normal shutdown.
    updates.quit = [this] { emit quitRequested(); };
    services.updates = std::make_shared<UpdateChecker>(std::move(updates));
    bluez_ = BlueZEnvironment::systemModel();
    client_ = std::make_unique<FreeBudsClient>(BlueZEnvironment::make(bluez_), std::move(services));
    // BlueZ's objects arrive after the client's first step, which saw none; the client takes
    // them, and every later change, as they come (it watches the environment once started).

    MenuBarController::Backends backends;
    backends.tray = std::make_unique<SystemTrayItem>();
    MenuBarController::Options options;
    options.views = ViewsModule::factory(ViewsModule::besideProgram());
    controller_ = std::make_unique<MenuBarController>(*client_, *clock_, std::move(backends),
                                                      std::move(options));
    connect(controller_.get(), &MenuBarController::quitRequested, this,
            &AppDelegate::quitRequested);

    UrlRouter::Handlers handlers;
    handlers.perform = [this](TavelinAction action) {
        if (client_) {
            client_->perform(action);
        }
    };
    handlers.confirmAudioHere = [this] { return confirmAudioHere(); };
    handlers.offerSharedProfile = [this](const QUrl& url) { offerSharedProfile(url); };
    handlers.questions = &controller_->clientModel().questions();
    router_ = std::make_unique<UrlRouter>(std::move(handlers));

    intents_ = std::make_unique<NoiseControlIntents>(client_.get());
    intents_->registerOn(QDBusConnection::sessionBus());

    if (connectEarbuds) {
        // BlueZ may answer, switch its adapter on or learn of the earbuds only later (a start
        // at login): the client asks once it can.
        client_->connectWhenReady();
    }
}

void AppDelegate::handOver(const HandOverMessage& message) {
    if (message.show && controller_) {
        controller_->showPanel();
    }
    openURLs(message.urls);
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    if (router_ && !urls.isEmpty()) {
        router_->open(urls);
    }
}

void AppDelegate::shutdown() {
    if (client_) {
        client_->shutdown();
    }
}

bool AppDelegate::confirmAudioHere() {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Tavelin"));
    box.setTextFormat(Qt::PlainText);
    box.setText(tr("Bring the audio to this computer?"));
    box.setInformativeText(
        tr("A link or another app asked to connect the earbuds to this computer. "
           "Whatever they are playing from another device will stop."));
    QPushButton* bring = box.addButton(tr("Bring audio"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(bring);
    // The question comes to the front although no window of the program may be open.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
    return box.clickedButton() == bring;
}

void AppDelegate::offerSharedProfile(const QUrl& url) {
    // The views ask the user; the profile waits for the answer on the client model, which
    // logs what becomes of the link.
    if (!controller_ || !controller_->clientModel().offerSharedProfile(url)) {
        qCInfo(lcShell, "not an equalizer share link; ignored");
    }
}

} // namespace tavelin
