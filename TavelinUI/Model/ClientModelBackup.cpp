#include "Client/SettingsBackup.h"
#include "Client/SettingsBackupFile.h"
#include "Model/ClientModel.h"
#include "Support/DisplayText.h"

#include <QFile>

#include <variant>

namespace tavelin {

namespace {

std::optional<std::filesystem::path> localPath(const QUrl& file) {
    if (!file.isLocalFile() || file.toLocalFile().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(QFile::encodeName(file.toLocalFile()).toStdString());
}

} // namespace

QString ClientModel::backupFileName() const {
    return SettingsBackup::defaultFileName;
}

void ClientModel::setBackupBusy(bool busy) {
    if (backupBusy_ != busy) {
        backupBusy_ = busy;
        emit backupBusyChanged();
    }
}

bool ClientModel::exportSettings(const QUrl& file) {
    const auto path = localPath(file);
    if (!client_ || backupBusy_ || !path) {
        return false;
    }
    setBackupBusy(true);
    runExport(client_, *path);
    return true;
}

bool ClientModel::restoreSettings(const QUrl& file) {
    const auto path = localPath(file);
    if (!client_ || backupBusy_ || !path) {
        return false;
    }
    setBackupBusy(true);
    runRestore(client_, *path);
    return true;
}

QCoro::Task<> ClientModel::runExport(QPointer<FreeBudsClient> client, std::filesystem::path path) {
    const QPointer<ClientModel> self(this);
    auto exported = co_await client->exportSettings();
    if (!self) {
        co_return;
    }
    if (const auto* problem = std::get_if<SettingsBackupProblem>(&exported)) {
        setBackupBusy(false);
        // The client publishes what it checked: the text can name the profile at fault.
        emit exportFinished(
            false,
            DisplayText::message(client ? SettingsBackup::capturing(*client).exportMessage(*problem)
                                        : problem->message()));
        co_return;
    }
    const std::optional<QString> error = co_await SettingsBackupFile::writeInBackground(
        std::move(path), std::get<QByteArray>(std::move(exported)));
    if (!self) {
        co_return;
    }
    setBackupBusy(false);
    // The texts quote the file's name, which is outside text.
    emit exportFinished(!error, DisplayText::message(error.value_or(QString())));
}

bool ClientModel::readSettingsFile(const QUrl& file) {
    const auto path = localPath(file);
    if (backupBusy_ || !path) {
        return false;
    }
    setBackupBusy(true);
    runRead(*path);
    return true;
}

bool ClientModel::restoreReadSettings() {
    if (!client_ || backupBusy_ || !readBackup_) {
        return false;
    }
    setBackupBusy(true);
    SettingsBackup backup = std::move(*readBackup_);
    readBackup_.reset();
    runRestoreOf(client_, std::move(backup));
    return true;
}

QCoro::Task<> ClientModel::runRead(std::filesystem::path path) {
    const QPointer<ClientModel> self(this);
    auto read = co_await SettingsBackupFile::readInBackground(std::move(path));
    if (!self) {
        co_return;
    }
    setBackupBusy(false);
    if (const auto* text = std::get_if<QString>(&read)) {
        readBackup_.reset();
        emit settingsFileRead(false, DisplayText::message(*text));
        co_return;
    }
    readBackup_ = std::get<SettingsBackup>(std::move(read));
    emit settingsFileRead(true, QString());
}

QCoro::Task<> ClientModel::runRestore(QPointer<FreeBudsClient> client, std::filesystem::path path) {
    const QPointer<ClientModel> self(this);
    auto read = co_await SettingsBackupFile::readInBackground(std::move(path));
    if (!self) {
        co_return;
    }
    if (const auto* text = std::get_if<QString>(&read)) {
        setBackupBusy(false);
        emit restoreRefused(DisplayText::message(*text));
        co_return;
    }
    co_await runRestoreOf(std::move(client), std::get<SettingsBackup>(std::move(read)));
}

QCoro::Task<> ClientModel::runRestoreOf(QPointer<FreeBudsClient> client, SettingsBackup backup) {
    const QPointer<ClientModel> self(this);
    std::optional<QString> refusal;
    if (!client) {
        refusal = SettingsBackupProblem::notConnected().message();
    } else {
        const auto problem = co_await client->restoreSettings(backup);
        if (!self) {
            co_return;
        }
        if (problem) {
            refusal = problem->message();
        }
    }
    setBackupBusy(false);
    if (refusal) {
        emit restoreRefused(DisplayText::message(*refusal));
    }
}

} // namespace tavelin
