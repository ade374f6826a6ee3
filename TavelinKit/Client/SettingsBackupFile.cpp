#include "Client/SettingsBackupFile.h"

#include "Support/Background.h"
#include "Support/BoundedFileReader.h"
#include "Support/SafeFileWriter.h"

#include <QCoreApplication>

#include <cerrno>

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
    if (const auto failed = SafeFileWriter::tryWrite(path, bytes)) {
        if (failed->error == ENOSPC || failed->error == EDQUOT) {
            // The system's own words ("No space left on device") read like a fault of the
            // device; this is the one failure the user can mend by themselves.
            return QCoreApplication::translate(
                "SettingsBackup",
                "There is not enough space to save the settings file. Free some space on "
                "the disk, or choose another place, and export again.");
        }
        return QCoreApplication::translate("SettingsBackup",
                                           "The settings file could not be saved: %1")
            .arg(failed->text);
    }
    return std::nullopt;
}

namespace {

using ReadJob = BackgroundJob<ReadOutcome>;
using WriteJob = BackgroundJob<std::optional<QString>>;

// The jobs are started before these coroutines begin, so that no lambda captures a
// coroutine's parameters (GCC 12 may destroy such a capture twice).
QCoro::Task<ReadOutcome> awaitRead(std::shared_ptr<ReadJob> job) {
    co_await job->done.wait();
    co_return std::move(*job->value);
}

QCoro::Task<std::optional<QString>> awaitWrite(std::shared_ptr<WriteJob> job) {
    co_await job->done.wait();
    co_return std::move(*job->value);
}

} // namespace

QCoro::Task<ReadOutcome> readInBackground(std::filesystem::path path) {
    return awaitRead(ReadJob::start([path = std::move(path)] { return read(path); }));
}

QCoro::Task<std::optional<QString>> writeInBackground(std::filesystem::path path,
                                                      QByteArray bytes) {
    return awaitWrite(WriteJob::start(
        [path = std::move(path), bytes = std::move(bytes)] { return write(path, bytes); }));
}

} // namespace tavelin::SettingsBackupFile
