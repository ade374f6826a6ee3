#pragma once

#include "Client/SettingsBackup.h"

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>
#include <variant>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

namespace tavelin {

/// The settings file the user chose, read and written away from the main thread.
namespace SettingsBackupFile {

/// The record, or the text to show when the file cannot be used.
using ReadOutcome = std::variant<SettingsBackup, QString>;

/// Reads and checks the file: anything but a regular file (a link, a folder, a pipe) is no
/// settings file, and an oversized file is refused without being read. Blocks; any thread.
ReadOutcome read(const std::filesystem::path& path);

/// Writes the bytes as the whole file, keeping the old file when anything fails. Nothing
/// on success, else the text to show. Blocks; any thread.
std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes);

/// `read` and `write` on a worker thread; the task resumes on the main thread.
QCoro::Task<ReadOutcome> readInBackground(std::filesystem::path path);
QCoro::Task<std::optional<QString>> writeInBackground(std::filesystem::path path, QByteArray bytes);

} // namespace SettingsBackupFile
} // namespace tavelin
