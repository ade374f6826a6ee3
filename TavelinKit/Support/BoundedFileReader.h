#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <filesystem>

namespace tavelin {

/// Reads files of our own without ever taking more than a set number of bytes into memory
/// and without following a symbolic link in the file's place.
class BoundedFileReader {
public:
    enum class Status {
        ok,
        /// There is no file.
        missing,
        /// A symbolic link or something other than a plain file is in its place.
        refused,
        /// The file holds more than the limit.
        tooLarge,
        /// It could not be opened or read.
        failed,
    };

    struct Result {
        Status status = Status::failed;
        QByteArray bytes;
        /// The file's size as found (also when it is too large).
        qint64 size = 0;
        /// What went wrong, for a log line; empty when the read worked.
        QString error;
    };

    /// The whole file, when it holds at most `limit` bytes.
    static Result read(const std::filesystem::path& path, qint64 limit);
    /// Its last `count` bytes at most (all of a smaller file); `size` is the whole size.
    static Result readTail(const std::filesystem::path& path, qint64 count);
};

} // namespace tavelin
