#include "Records/KeptDownload.h"

#include "Support/FileSystemCalls.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace tavelin::KeptDownload {

namespace {

constexpr int maxAttempts = 100;
constexpr qsizetype maxVersionInName = 40;
constexpr std::size_t copyChunk = 1024 * 1024;

bool plainVersion(const QString& version) {
    if (version.isEmpty() || version.size() > maxVersionInName) {
        return false;
    }
    for (qsizetype i = 0; i < version.size(); ++i) {
        const char16_t c = version[i].unicode();
        const bool alphanumeric =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool mark = c == u'.' || c == u'-' || c == u'+' || c == u'~';
        if (!alphanumeric && !(mark && i > 0)) {
            return false;
        }
    }
    return true;
}

QString systemError(int error) {
    return QString::fromStdString(std::generic_category().message(error));
}

/// Closes a descriptor on every way out of the copy.
class KeptFileDescriptor {
public:
    explicit KeptFileDescriptor(int fd) : fd_(fd) {}
    ~KeptFileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    KeptFileDescriptor(const KeptFileDescriptor&) = delete;
    KeptFileDescriptor& operator=(const KeptFileDescriptor&) = delete;
    int get() const { return fd_; }
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

struct Placement {
    std::optional<QString> path;
    int error = 0;
};

// Gives the file at `from` the first free kept name in `folder`. A rename that never
// replaces, or on a file system without one a hard link, claims the name: a file that is
// there already is never touched.
Placement placeUnderFreeName(const QByteArray& from, const QString& folder,
                             const QString& version) {
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QString target = folder + QLatin1Char('/') + fileName(version, attempt);
        const QByteArray to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) ==
            0) {
            return {target, 0};
        }
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            if (::link(from.constData(), to.constData()) == 0) {
                ::unlink(from.constData());
                return {target, 0};
            }
            error = errno;
        }
        if (error != EEXIST) {
            return {std::nullopt, error};
        }
    }
    return {std::nullopt, EEXIST};
}

void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the file is in place either way; this only hurries it to the disk
        ::close(fd);
    }
}

// Copies `from` into a fresh hidden file in `folder`, forced to the disk: its path, or the
// error number (ECANCELED when stopped). An unfinished copy is removed.
std::optional<QByteArray> copyInto(const QByteArray& from, const QString& folder, int* error,
                                   const std::atomic<bool>* stop) {
    KeptFileDescriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0) {
        *error = errno;
        return std::nullopt;
    }
    QByteArray partial = QFile::encodeName(folder + QStringLiteral("/.tavelin-update-XXXXXX"));
    KeptFileDescriptor out(::mkostemp(partial.data(), O_CLOEXEC));
    if (out.get() < 0) {
        *error = errno;
        return std::nullopt;
    }
    const FileSystemCalls calls = FileSystemCalls::current();
    std::vector<char> buffer(copyChunk);
    *error = 0;
    while (*error == 0) {
        if (stop != nullptr && stop->load()) {
            *error = ECANCELED;
            break;
        }
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno != EINTR) {
                *error = errno;
            }
            continue;
        }
        if (got == 0) {
            break;
        }
        *error = calls.writeAll(out.get(), buffer.data(), static_cast<std::size_t>(got));
    }
    if (*error == 0 && calls.fsync(out.get()) != 0) {
        *error = errno;
    }
    if (*error == 0) {
        *error = out.close();
    }
    if (*error != 0) {
        ::unlink(partial.constData());
        return std::nullopt;
    }
    return partial;
}

} // namespace

QString fileName(const QString& version, int attempt) {
    QString name = plainVersion(version) ? QStringLiteral("Tavelin %1 update").arg(version)
                                         : QStringLiteral("Tavelin update");
    if (attempt > 1) {
        name += QStringLiteral(" (%1)").arg(attempt);
    }
    return name + QStringLiteral(".tar.gz");
}

QString downloadsFolder() {
    const QString wanted = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!wanted.isEmpty() && QDir().mkpath(wanted)) {
        return wanted;
    }
    return QDir::homePath();
}

std::optional<QString> keep(const QString& archive, const QString& folder, const QString& version,
                            QString* error, const std::atomic<bool>* stop) {
    const auto fail = [&](int number) -> std::optional<QString> {
        if (error != nullptr) {
            *error =
                number == EEXIST
                    ? QStringLiteral("every name for it is taken in %1").arg(folder)
                    : QStringLiteral("cannot keep it in %1: %2").arg(folder, systemError(number));
        }
        return std::nullopt;
    };
    const QByteArray from = QFile::encodeName(archive);
    Placement placed = placeUnderFreeName(from, folder, version);
    if (!placed.path && placed.error == EXDEV) {
        // Another file system: the whole copy is made and forced to the disk beside the
        // kept name before it takes that name, so a cut copy is never found under it.
        int copyError = 0;
        const std::optional<QByteArray> copy = copyInto(from, folder, &copyError, stop);
        if (!copy) {
            return fail(copyError);
        }
        placed = placeUnderFreeName(*copy, folder, version);
        if (!placed.path) {
            ::unlink(copy->constData());
        }
    }
    if (!placed.path) {
        return fail(placed.error);
    }
    syncFolder(folder);
    return placed.path;
}

} // namespace tavelin::KeptDownload
