// The update flow as the views see it.

#include "Model/ClientModel.h"

namespace tavelin {

namespace {

QVariantMap stateMap(const UpdateState& state) {
    return {{QStringLiteral("kind"), name(state.kind)},
            {QStringLiteral("version"), state.version()},
            {QStringLiteral("message"), state.message()}};
}

QVariantMap firmwareMap(const std::map<QString, QString>& table) {
    QVariantMap map;
    for (const auto& [model, version] : table) {
        map.insert(model, version);
    }
    return map;
}

} // namespace

void ClientModel::reloadUpdates() {
    UpdateChecker* checker = client_ ? &client_->updates() : nullptr;
    const QVariantMap state = stateMap(checker ? checker->state() : UpdateState::idle());
    const auto notes = checker ? checker->releaseNotes() : std::nullopt;
    const QVariant releaseNotes = notes ? QVariant(*notes) : QVariant();
    const QString version = checker ? checker->currentVersion() : QString();
    const QVariantMap firmware = checker ? firmwareMap(checker->knownFirmware()) : QVariantMap();
    if (state == updateState_ && releaseNotes == releaseNotes_ && version == currentVersion_ &&
        firmware == knownFirmware_) {
        return;
    }
    updateState_ = state;
    releaseNotes_ = releaseNotes;
    currentVersion_ = version;
    knownFirmware_ = firmware;
    emit updatesChanged();
}

QVariant ClientModel::newerFirmware(const QString& model, const QString& current) const {
    if (!client_) {
        return {};
    }
    const auto newer = client_->updates().newerFirmware(model, current);
    return newer ? QVariant(*newer) : QVariant();
}

void ClientModel::checkForUpdates() {
    if (client_) {
        client_->updates().check(false);
    }
}

void ClientModel::downloadUpdate() {
    if (client_) {
        client_->updates().download();
    }
}

void ClientModel::installUpdate() {
    if (client_) {
        client_->updates().install();
    }
}

} // namespace tavelin
