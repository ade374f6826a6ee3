#include "Client/SettingsBackupFile.h"

#include "Support/Background.h"
#include "Support/BoundedFileReader.h"
#include "Support/SafeFileWriter.h"

#include <QCoreApplication>

namespace tavelin::SettingsBackupFile {

ReadOutcome read(const std::filesystem::path& path) {
    // A file of the size limit is still read, so that reading refuses it as it refuses any
    // other oversized file; nothing larger is taken into memory.
    const BoundedFileReader::Result file =
        BoundedFileReader::read(path, SettingsBackup::maxFileBytes);
    switch (file.status) {
    case BoundedFileReader::Status::ok:
        break;
    case BoundedFileReader::Status::refused: // a link, a folder, a pipe, a device
    case BoundedFileReader::Status::tooLarge:
        return SettingsBackup::Problem::notASettingsFile().message();
    case BoundedFileReader::Status::missing:
    case BoundedFileReader::Status::failed:
        return QCoreApplication::translate("SettingsBackup",
                                           "The settings file could not be read: %1")
            .arg(file.error);
    }
    auto decoded = SettingsBackup::decode(file.bytes);
    if (auto* problem = std::get_if<SettingsBackup::Problem>(&decoded)) {
        return problem->message();
    }
    return std::get<SettingsBackup>(std::move(decoded));
}

std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes) {
    // A replaced file keeps its permissions; a new one is the user's alone.
    if (const auto error = SafeFileWriter::write(path, bytes)) {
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
