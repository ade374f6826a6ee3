#include "Client/SettingsBackupFile.h"

#include "Support/Background.h"
#include "Support/UserFile.h"

#include <QCoreApplication>

namespace tavelin::SettingsBackupFile {

ReadOutcome read(const std::filesystem::path& path) {
    const UserFile::ReadResult file = UserFile::read(path, SettingsBackup::maxFileBytes + 1);
    if (file.notRegular) {
        return SettingsBackup::Problem::notASettingsFile().message();
    }
    if (!file.bytes) {
        return QCoreApplication::translate("SettingsBackup",
                                           "The settings file could not be read: %1")
            .arg(file.error);
    }
    auto decoded = SettingsBackup::decode(*file.bytes);
    if (auto* problem = std::get_if<SettingsBackup::Problem>(&decoded)) {
        return problem->message();
    }
    return std::get<SettingsBackup>(std::move(decoded));
}

std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes) {
    if (const auto error = UserFile::write(path, bytes)) {
        return QCoreApplication::translate("SettingsBackup",
                                           "The settings file could not be saved: %1")
            .arg(*error);
    }
    return std::nullopt;
}

// These two are no coroutines: their lambdas would otherwise capture coroutine parameters.
QCoro::Task<ReadOutcome> readInBackground(std::filesystem::path path) {
    return inBackground<ReadOutcome>([path = std::move(path)] { return read(path); });
}

QCoro::Task<std::optional<QString>> writeInBackground(std::filesystem::path path,
                                                      QByteArray bytes) {
    return inBackground<std::optional<QString>>(
        [path = std::move(path), bytes = std::move(bytes)] { return write(path, bytes); });
}

} // namespace tavelin::SettingsBackupFile
