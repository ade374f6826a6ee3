#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace tavelin {

/// Replaces a whole file so that it is either the old file or the new one, never a mix or
/// an empty file: the bytes go to a fresh file beside it, are forced to the disk, and only
/// then take its place. Every step is checked; on any failure the fresh file is removed and
/// the old one is left as it was. (QSaveFile::commit of Qt 6.4 can report success after a
/// write that failed on a full disk, so it is not used for kept files.)
///
/// A symbolic link or anything but a plain file in the file's place is refused, so a link
/// planted there can never redirect the write to another file.
class SafeFileWriter {
public:
    /// Writes `bytes` as the whole file at `path`, whose folder must exist. The file gets
    /// `mode`, else the mode of the file it replaces, else user-only access (0600).
    /// Nothing on success, else what went wrong, in words fit for a log or a message.
    static std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes,
                                        std::optional<mode_t> mode = std::nullopt);

    /// A failed write: the system's error number (0 when the file was refused, not failed)
    /// and the words `write` returns.
    struct Failure {
        int error = 0;
        QString text;
    };
    /// `write`, telling also which error stopped it, so a caller can tell the user "not
    /// enough space" rather than the system's words.
    static std::optional<Failure> tryWrite(const std::filesystem::path& path,
                                           const QByteArray& bytes,
                                           std::optional<mode_t> mode = std::nullopt);
};

} // namespace tavelin
