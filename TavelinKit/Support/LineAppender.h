#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <optional>

namespace tavelin {

/// Adds whole lines to the end of a growing text file (a log, a history), never half a
/// line: a line that cannot be written completely is taken out again, and a file whose
/// last line was cut off (a crash, a full disk) gets its line break first, so the new line
/// never merges with the broken one.
///
/// The file is created with user-only access; a symbolic link or anything but a plain file
/// in its place is refused.
class LineAppender {
public:
    /// Appends `line`, which should end with a line feed. Nothing on success, else what
    /// went wrong.
    static std::optional<QString> append(const std::filesystem::path& path, const QByteArray& line);
};

} // namespace tavelin
