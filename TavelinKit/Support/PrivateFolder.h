#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace tavelin {

/// The folders that hold the program's own files (data, logs): they and the folders made
/// on the way to them are created with user-only access (0700), and an existing folder of
/// ours that others could look into is narrowed to it.
class PrivateFolder {
public:
    /// Makes `path` and any missing parents. Nothing on success, else what went wrong.
    static std::optional<QString> make(const std::filesystem::path& path);
};

} // namespace tavelin
