#pragma once

#include <QString>

#include <optional>

namespace tavelin {

/// Why the running copy cannot replace itself. Absent: nothing blocks a self-update.
///
/// The copy that can update itself is an installed program folder of its own (such as
/// ~/.local/opt/Tavelin, holding bin/tavelin and the install script's list of the files it
/// put there) whose parent folder the user may write, since the update is swapped in by
/// renaming folders beside it.
enum class InstallBlocker {
    /// The program does not run from a program folder of its own: a build tree, or a
    /// folder it shares with other programs (such as ~/.local), which an update must never
    /// replace.
    notAnApp,
    /// The parent folder is not writable and is not one of the standard program folders.
    notInApplications,
    /// The parent folder is a standard program folder ("/opt" or ~/.local/opt) that the
    /// user cannot write: the update is downloaded, verified and installed by hand.
    noWriteAccess,
    /// The program runs from the "bin" folder of a folder without the install script's list
    /// of files: installed before the script kept one, or by hand.
    noFileList,
    /// That folder's list of files is not one the install script writes.
    unreadableFileList,
    /// That folder holds files the list leaves out: a prefix shared with other programs, or
    /// a file put there later.
    unlistedFiles,
};

QString name(InstallBlocker blocker);

/// The rule over the installed program folder (empty: not running from one), whether its
/// parent folder is writable, and the user's home folder. Exact text comparisons.
std::optional<InstallBlocker> installBlocker(const QString& programFolder, bool folderIsWritable,
                                             const QString& home);

/// The folder above the "bin" folder that holds the running program's executable; empty
/// when the executable is not in a "bin" folder (a build tree) or that folder is "/".
QString currentInstallFolder();

/// The installed program folder of the running program: `currentInstallFolder()` when it
/// holds the install script's list of files and nothing that list leaves out; empty
/// otherwise.
QString currentProgramFolder();

/// The rule applied to the running program, with the file system's word on the parent
/// folder's writability for this user; a folder above "bin" that is not Tavelin's own gives
/// the reason why not.
std::optional<InstallBlocker> currentInstallBlocker();

} // namespace tavelin
