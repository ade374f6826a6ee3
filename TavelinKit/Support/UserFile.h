#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace tavelin {

/// Files the user picked in a dialog: read with a bound, written whole. Both block on the
/// disk, so callers run them away from the main thread.
namespace UserFile {

struct ReadResult {
    /// The first bytes of the file, at most the bound; absent on failure.
    std::optional<QByteArray> bytes;
    /// The path names something else than a regular file (a folder, a pipe, a device).
    bool notRegular = false;
    /// What went wrong, for a message; empty on success.
    QString error;
};

/// At most `maxBytes` bytes from the start of a regular file. Anything else is refused
/// before a byte is read, so a pipe or a device can neither stall nor flood the reader.
ReadResult read(const std::filesystem::path& path, qsizetype maxBytes);

/// Replaces the whole file: the bytes go to a fresh file beside it, are checked and forced
/// to the disk, and only then take its place; on any failure the old file stays as it was.
/// Nothing on success, else what went wrong.
std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes);

} // namespace UserFile
} // namespace tavelin
