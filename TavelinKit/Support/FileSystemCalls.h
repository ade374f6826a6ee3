#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace tavelin {

/// The file calls whose failure loses data when it goes unnoticed: writing bytes and
/// forcing them to the disk, and opening and reading a kept file (a failed read taken for an
/// empty or broken file gets it replaced). The kept files go through these, so a test can
/// make them fail (a full disk, an I/O error, no descriptors left) where it cannot make a
/// real disk do so.
struct FileSystemCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(const char* path, int flags)> open;
    std::function<ssize_t(int fd, void* data, std::size_t size, off_t offset)> pread;

    /// The system's own calls.
    static FileSystemCalls system();
    /// The calls in use now: the system's unless replaced.
    static FileSystemCalls current();
    /// Replaces the calls for the whole process; nothing puts back the system's (tests).
    static void replace(std::optional<FileSystemCalls> calls);

    /// Writes every byte, going on after partial writes and interruptions: 0 when all
    /// went, else the error number (ENOSPC for a write that made no progress).
    int writeAll(int fd, const char* data, std::size_t size) const;
};

} // namespace tavelin
