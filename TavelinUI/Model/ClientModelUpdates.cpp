// The update flow as the views see it.

#include "Model/ClientModel.h"
#include "Support/DisplayText.h"

namespace tavelin {

namespace {

// Texts of the update feed reach the views as one short line each: a version is a few
// dotted numbers, and anything longer only pushes the panel's controls aside.
constexpr qsizetype versionLimit = 40;
constexpr qsizetype notesLimit = 600;

QString shownVersion(const QString& version) {
    return DisplayText::oneLine(version, versionLimit);
}

QVariantMap stateMap(const UpdateState& state) {
    return {{QStringLiteral("kind"), name(state.kind)},
            {QStringLiteral("version"), shownVersion(state.version())},
            {QStringLiteral("message"), DisplayText::message(state.message())}};
}

QVariantMap firmwareMap(const std::map<QString, QString>& table) {
    QVariantMap map;
    for (const auto& [model, version] : table) {
        map.insert(model, shownVersion(version));
    }
    return map;
}

} // namespace

void ClientModel::reloadUpdates() {
    UpdateChecker* checker = client_ ? &client_->updates() : nullptr;
    QVariantMap state = stateMap(checker ? checker->state() : UpdateState::idle());
    // An update opened for an installation by hand: where it is and what to do with it.
    if (checker && checker->state().kind == UpdateState::Kind::openedInstaller &&
        checker->downloadedInstaller()) {
        state.insert(QStringLiteral("message"),
                     DisplayText::message(UpdateChecker::handInstallMessage(
                         checker->state().version(), *checker->downloadedInstaller(), true)));
    }
    const auto notes = checker ? checker->releaseNotes() : std::nullopt;
    const QVariant releaseNotes =
        notes ? QVariant(DisplayText::oneLine(*notes, notesLimit)) : QVariant();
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
    return newer ? QVariant(shownVersion(*newer)) : QVariant();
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
