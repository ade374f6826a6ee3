#include "Support/UserFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace tavelin::UserFile {

namespace {

QString reason(int error) {
    return QString::fromStdString(std::generic_category().message(error));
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
    /// Closes now; the close's own error, or 0.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

/// Writes every byte, going on after short writes and interruptions; 0 or the error.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

ReadResult read(const std::filesystem::path& path, qsizetype maxBytes) {
    ReadResult out;
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        out.error = reason(errno);
        return out;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) {
        out.error = reason(errno);
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        out.notRegular = true;
        out.error = reason(EINVAL);
        return out;
    }
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < maxBytes) {
        const ssize_t got =
            ::read(file.get(), bytes.data() + total, static_cast<std::size_t>(maxBytes - total));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            out.error = reason(errno);
            return out;
        }
        if (got == 0) {
            break;
        }
        total += got;
    }
    bytes.truncate(total);
    out.bytes = std::move(bytes);
    return out;
}

// The one whole-file writer of this code; a shared safe writer can take its place as is.
std::optional<QString> write(const std::filesystem::path& path, const QByteArray& bytes) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const std::string name = path.filename().native();
    if (name.empty() || name == "." || name == "..") {
        return reason(EISDIR);
    }
    // A file that is replaced keeps its permissions; a new one gets the usual ones for a
    // document (the umask narrows them at creation).
    mode_t mode = 0666;
    bool keepMode = false;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return reason(EISDIR);
        }
        mode = existing.st_mode & 07777;
        keepMode = true;
    }

    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary =
            folder /
            ('.' + name + '.' +
             QByteArray::number(QRandomGenerator::system()->generate64(), 36).toStdString() +
             ".tmp");
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) {
            return reason(errno);
        }
    }
    if (fd < 0) {
        return reason(EEXIST);
    }
    Descriptor out(fd);
    const auto abandon = [&](int error) -> std::optional<QString> {
        out.close();
        ::unlink(temporary.c_str());
        return reason(error);
    };
    if (keepMode && ::fchmod(out.get(), mode) != 0) {
        return abandon(errno);
    }
    if (const int error =
            writeAll(out.get(), bytes.constData(), static_cast<std::size_t>(bytes.size()))) {
        return abandon(error);
    }
    // A full disk may only show here: the old file must not be replaced before this passes.
    if (::fsync(out.get()) != 0) {
        return abandon(errno);
    }
    if (const int error = out.close()) {
        ::unlink(temporary.c_str());
        return reason(error);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return reason(error);
    }
    // The rename lives in the folder; some file systems cannot sync a folder, which is no
    // failure of the write.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) {
        (void)::fsync(dir.get());
    }
    return std::nullopt;
}

} // namespace tavelin::UserFile
