#include "Support/LineAppender.h"

#include "Support/FileSystemCalls.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tavelin {

namespace {

QString appendFailure(const std::filesystem::path& path, const char* step, int error) {
    return QStringLiteral("cannot %1 %2: %3")
        .arg(QLatin1String(step), QFile::decodeName(QByteArray::fromStdString(path.native())),
             QString::fromStdString(std::generic_category().message(error)));
}

} // namespace

std::optional<QString> LineAppender::append(const std::filesystem::path& path,
                                            const QByteArray& line) {
    // Read and write: the last byte is looked at first. O_NONBLOCK: a pipe put in the file's
    // place must not hang the writer on open.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == ELOOP) {
            return QStringLiteral("refused to write %1: a symbolic link is in its place")
                .arg(QFile::decodeName(QByteArray::fromStdString(path.native())));
        }
        return appendFailure(path, "open", errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return QStringLiteral("refused to write %1: it is not a plain file")
            .arg(QFile::decodeName(QByteArray::fromStdString(path.native())));
    }
    const off_t before = info.st_size;
    QByteArray bytes;
    if (before > 0) {
        char last = '\n';
        if (::pread(fd, &last, 1, before - 1) == 1 && last != '\n') {
            bytes += '\n';
        }
    }
    bytes += line;
    const int error = FileSystemCalls::current().writeAll(fd, bytes.constData(),
                                                          static_cast<std::size_t>(bytes.size()));
    if (error != 0) {
        // Whatever part went in is taken out again: the file keeps only whole lines.
        if (::ftruncate(fd, before) != 0) {
            // Nothing more can be done; the next line starts on a line of its own anyway.
        }
        ::close(fd);
        return appendFailure(path, "append to", error);
    }
    if (::close(fd) != 0) {
        return appendFailure(path, "close", errno);
    }
    return std::nullopt;
}

} // namespace tavelin
