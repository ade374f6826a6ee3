#pragma once

#include <filesystem>
#include <optional>

namespace tavelin {

/// The application's data folder, where the battery history and the usage statistics live.
/// Nothing here creates the folder: each writer creates it just before it writes.
namespace LocalData {

/// The override when set, else $XDG_DATA_HOME/Tavelin (~/.local/share/Tavelin when the
/// variable is unset, empty or not absolute). Computed at every call, from any thread.
std::filesystem::path directory();

/// Redirects the folder (tests); absent by default.
void setDirectoryOverride(std::optional<std::filesystem::path> folder);

} // namespace LocalData
} // namespace tavelin
