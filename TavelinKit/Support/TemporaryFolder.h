#pragma once

#include <QString>

#include <optional>

namespace tavelin::TemporaryFolder {

/// Makes a new folder "<parent>/<prefix>XXXXXX" that only the user can open (mode 0700),
/// under a name nobody can predict or take first. Nothing, with `error` set, when it fails.
std::optional<QString> make(const QString& parent, const QString& prefix, QString* error = nullptr);

/// Removes `path` only when it is a regular file (never a folder, a link or a device);
/// true when it was removed.
bool removeRegularFile(const QString& path);

} // namespace tavelin::TemporaryFolder
