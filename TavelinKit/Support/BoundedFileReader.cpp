#include "Support/BoundedFileReader.h"

#include "Support/FileSystemCalls.h"
#include "Support/PathText.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace tavelin {

namespace {

using Result = BoundedFileReader::Result;
using Status = BoundedFileReader::Status;

Result failed(Status status, QString error) {
    Result result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

Result failed(const std::filesystem::path& path, int error) {
    return failed(
        error == ENOENT ? Status::missing : Status::failed,
        QStringLiteral("cannot read %1: %2")
            .arg(pathText(path), QString::fromStdString(std::generic_category().message(error))));
}

// Reads from `offset` to at most `count` bytes; the descriptor is closed here.
Result readFrom(int fd, const std::filesystem::path& path, qint64 size, qint64 offset,
                qint64 count) {
    const FileSystemCalls calls = FileSystemCalls::current();
    Result result;
    result.size = size;
    result.bytes.resize(static_cast<qsizetype>(count));
    qint64 done = 0;
    while (done < count) {
        const ssize_t n = calls.pread(fd, result.bytes.data() + done,
                                      static_cast<std::size_t>(count - done), offset + done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return failed(path, error);
        }
        if (n == 0) {
            break; // the file shrank meanwhile: what was there is the content
        }
        done += n;
    }
    ::close(fd);
    result.bytes.truncate(static_cast<qsizetype>(done));
    result.status = Status::ok;
    return result;
}

// Opens without following a link and checks that it is a plain file.
int openPlain(const std::filesystem::path& path, qint64& size, Result& refusal) {
    const int fd = FileSystemCalls::current().open(path.c_str(),
                                                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refusal = errno == ELOOP
                      ? failed(Status::refused,
                               QStringLiteral("refused to read %1: a symbolic link is in its place")
                                   .arg(pathText(path)))
                      : failed(path, errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        refusal = failed(
            Status::refused,
            QStringLiteral("refused to read %1: it is not a plain file").arg(pathText(path)));
        return -1;
    }
    size = info.st_size;
    return fd;
}

} // namespace

BoundedFileReader::Result BoundedFileReader::read(const std::filesystem::path& path, qint64 limit) {
    qint64 size = 0;
    Result refusal;
    const int fd = openPlain(path, size, refusal);
    if (fd < 0) {
        return refusal;
    }
    if (size > limit) {
        ::close(fd);
        Result result =
            failed(Status::tooLarge,
                   QStringLiteral("%1 is larger than %2 bytes").arg(pathText(path)).arg(limit));
        result.size = size;
        return result;
    }
    // One byte more than the size: a file that grows meanwhile still stays within bounds.
    Result result = readFrom(fd, path, size, 0, std::min(limit, size + 1));
    if (result.status == Status::ok && result.bytes.size() > limit) {
        result =
            failed(Status::tooLarge,
                   QStringLiteral("%1 is larger than %2 bytes").arg(pathText(path)).arg(limit));
        result.size = size;
    }
    return result;
}

BoundedFileReader::Result BoundedFileReader::readTail(const std::filesystem::path& path,
                                                      qint64 count) {
    qint64 size = 0;
    Result refusal;
    const int fd = openPlain(path, size, refusal);
    if (fd < 0) {
        return refusal;
    }
    const qint64 taken = std::min(count, size);
    return readFrom(fd, path, size, size - taken, taken);
}

} // namespace tavelin
