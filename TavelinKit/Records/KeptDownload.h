#pragma once

#include <QString>

#include <atomic>
#include <optional>

namespace tavelin::KeptDownload {

/// The name a verified update is kept under for an installation by hand:
/// "Tavelin <version> update.tar.gz", with " (n)" before the ending for the n-th try. A
/// version that is not plain dotted text (letters, digits, ".", "-", "+", "~"; at most 40)
/// is left out, so nothing the feed says can make a folder, a hidden file or a line break.
QString fileName(const QString& version, int attempt = 1);

/// The desktop's download folder, made when it is missing; the home folder when there is
/// none or it cannot be made.
QString downloadsFolder();

/// Puts the verified archive at `archive` into `folder` under `fileName(version, n)` for
/// the first n whose name is free, never replacing a file that is there: moved when both
/// are on one file system, else copied to a fresh hidden file there, forced to the disk and
/// then renamed. The path it now has, or nothing with `error` set (an unfinished copy is
/// removed). Blocking: run it away from the main thread. Gives up when `stop` is set.
std::optional<QString> keep(const QString& archive, const QString& folder, const QString& version,
                            QString* error, const std::atomic<bool>* stop = nullptr);

} // namespace tavelin::KeptDownload
