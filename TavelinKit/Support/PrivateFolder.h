#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace tavelin {

/// The folders that hold the program's own files (data, logs): the folders it makes, the
/// missing parents on the way included, get user-only access (0700). A folder that exists
/// already keeps its mode: it is the user's or someone else's arrangement, not ours to
/// change. A symbolic link in the folder's place is refused, so nothing of ours is written
/// into wherever it points.
class PrivateFolder {
public:
    /// Makes `path` and any missing parents. Nothing on success, else what went wrong (the
    /// caller then writes nothing there).
    static std::optional<QString> make(const std::filesystem::path& path);
};

} // namespace tavelin
