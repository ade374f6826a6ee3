#include "Support/SafeFileWriter.h"

#include "Support/FileSystemCalls.h"
#include "Support/PathText.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tavelin {

namespace {

SafeFileWriter::Failure writeFailure(const std::filesystem::path& path, const char* step,
                                     int error) {
    return {error, QStringLiteral("cannot %1 %2: %3")
                       .arg(QLatin1String(step), pathText(path),
                            QString::fromStdString(std::generic_category().message(error)))};
}

SafeFileWriter::Failure refusal(QString text) {
    return {0, std::move(text)};
}

/// Closes a descriptor on every way out of a scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    /// Closes now and reports the close's own error (0 when it worked).
    int close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

} // namespace

std::optional<QString> SafeFileWriter::write(const std::filesystem::path& path,
                                             const QByteArray& bytes, std::optional<mode_t> mode) {
    if (auto failed = tryWrite(path, bytes, mode)) {
        return std::move(failed->text);
    }
    return std::nullopt;
}

std::optional<SafeFileWriter::Failure> SafeFileWriter::tryWrite(const std::filesystem::path& path,
                                                                const QByteArray& bytes,
                                                                std::optional<mode_t> mode) {
    const std::filesystem::path folderPath = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") {
        return writeFailure(path, "write", EINVAL);
    }
    // Everything below is relative to the folder opened once, so a folder swapped while
    // the file is written cannot send the new file elsewhere.
    Descriptor folder(::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        return writeFailure(folderPath, "open the folder", errno);
    }

    struct stat existing {};
    if (::fstatat(folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            return refusal(QStringLiteral("refused to write %1: a symbolic link is in its place")
                               .arg(pathText(path)));
        }
        if (!S_ISREG(existing.st_mode)) {
            return refusal(
                QStringLiteral("refused to write %1: it is not a plain file").arg(pathText(path)));
        }
        if (!mode) {
            mode = existing.st_mode & 07777;
        }
    } else if (errno != ENOENT) {
        return writeFailure(path, "look at", errno);
    }
    const mode_t finalMode = mode.value_or(0600);

    // A fresh name beside the file: same file system, so the rename is one step.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = '.' + name + '.' +
                    QByteArray::number(QRandomGenerator::system()->generate64(), 36).toStdString() +
                    ".tmp";
        fd = ::openat(folder.get(), temporary.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return writeFailure(path, "create a file beside", errno);
        }
    }
    if (fd < 0) {
        return writeFailure(path, "create a file beside", EEXIST);
    }
    Descriptor out(fd);
    const auto abandon = [&](const char* step, int error) {
        out.close();
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return writeFailure(path, step, error);
    };

    // The umask may have narrowed the mode given at creation; the file keeps its old mode.
    if (::fchmod(out.get(), finalMode) != 0) {
        return abandon("set the mode of", errno);
    }
    const FileSystemCalls calls = FileSystemCalls::current();
    if (const int error =
            calls.writeAll(out.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        return abandon("write", error);
    }
    if (calls.fsync(out.get()) != 0) {
        return abandon("flush", errno);
    }
    if (const int error = out.close()) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return writeFailure(path, "close", error);
    }
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return writeFailure(path, "replace", error);
    }
    // The rename itself lives in the folder: without this a crash could bring back the old
    // file, or none. Some file systems cannot sync a folder; that is no failure of ours.
    if (::fsync(folder.get()) != 0 && errno != EINVAL && errno != EROFS) {
        return writeFailure(folderPath, "flush the folder", errno);
    }
    return std::nullopt;
}

} // namespace tavelin
