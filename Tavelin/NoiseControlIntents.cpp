#include "NoiseControlIntents.h"

#include "Client/FreeBudsClient.h"
#include "Shell/ShellLog.h"

namespace tavelin {

NoiseControlIntents::NoiseControlIntents(FreeBudsClient* client, QObject* parent)
    : QObject(parent), client_(client) {}

bool NoiseControlIntents::registerOn(QDBusConnection bus) {
    if (!bus.isConnected()) {
        qCInfo(lcShell, "no session bus: the desktop actions are not offered");
        return false;
    }
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(lcShell, "cannot offer the desktop actions on the session bus");
        return false;
    }
    if (!bus.registerService(serviceName)) {
        qCWarning(lcShell).noquote()
            << "cannot take the bus name" << serviceName << ":" << bus.lastError().message();
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

void NoiseControlIntents::NoiseControlOff() {
    run(IntentBridge::Intent::noiseControlOff);
}

void NoiseControlIntents::NoiseCancellation() {
    run(IntentBridge::Intent::noiseCancellation);
}

void NoiseControlIntents::Transparency() {
    run(IntentBridge::Intent::transparency);
}

void NoiseControlIntents::run(IntentBridge::Intent intent) {
    const std::optional<ClientError> error = IntentBridge::perform(client_.data(), intent);
    if (error && calledFromDBus()) {
        sendErrorReply(notConnectedError, tavelin::message(*error));
    }
}

} // namespace tavelin
