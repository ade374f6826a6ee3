#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavelin::InstallManifest {

/// The list of the files the install script put into a program folder, one path relative
/// to the folder per line, kept in the folder under this name. It marks the folder as
/// Tavelin's own: only such a folder is ever replaced by an update.
inline const QString fileName = QStringLiteral(".tavelin-files");

/// A manifest larger than this is not one the install script wrote.
inline constexpr qint64 maxBytes = 64 * 1024;

/// The paths a manifest lists; nothing when the text is not a manifest (not UTF-8, an
/// absolute path, an empty, "." or ".." component, a control character, or no path at all).
std::optional<QStringList> parse(const QByteArray& text);

/// Why a folder is not a program folder of Tavelin's own.
enum class Problem {
    /// Nothing by the manifest's name is in it.
    noList,
    /// Its manifest is not one the install script writes: a link or something else than a
    /// plain file, larger than `maxBytes`, or text that `parse` refuses.
    unreadableList,
    /// It holds an entry that the manifest leaves out.
    unlistedEntry,
};

/// Whether `folder` is a program folder of Tavelin's own: it holds a manifest, and every
/// entry inside it is a listed file or a folder on the way to one; a link counts as a file
/// and is never followed. Nothing when it is, else why not. Stops at the first entry that
/// is not listed, so a large shared folder costs little. The install script and the update
/// helper apply the same rule.
std::optional<Problem> problemWith(const QString& folder);

} // namespace tavelin::InstallManifest
