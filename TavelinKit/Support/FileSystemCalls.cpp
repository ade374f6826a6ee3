#include "Support/FileSystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <mutex>

namespace tavelin {

namespace {

std::mutex callsMutex;
std::optional<FileSystemCalls> replaced;

} // namespace

FileSystemCalls FileSystemCalls::system() {
    return FileSystemCalls{
        [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::fsync(fd); },
        [](const char* path, int flags) { return ::open(path, flags); },
        [](int fd, void* data, std::size_t size, off_t offset) {
            return ::pread(fd, data, size, offset);
        }};
}

FileSystemCalls FileSystemCalls::current() {
    std::lock_guard lock(callsMutex);
    return replaced ? *replaced : system();
}

void FileSystemCalls::replace(std::optional<FileSystemCalls> calls) {
    std::lock_guard lock(callsMutex);
    replaced = std::move(calls);
}

int FileSystemCalls::writeAll(int fd, const char* data, std::size_t size) const {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (done == 0) {
            return ENOSPC;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return 0;
}

} // namespace tavelin
