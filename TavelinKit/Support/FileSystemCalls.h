#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace tavelin {

/// The two file calls whose failure loses data when it goes unnoticed: writing bytes and
/// forcing them to the disk. The kept files go through these, so a test can make them fail
/// (a full disk, an I/O error) where it cannot fill a real disk.
struct FileSystemCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> fsync;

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
