#include "Records/InstallBlocker.h"

#include "Records/InstallManifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace tavelin {

QString name(InstallBlocker blocker) {
    switch (blocker) {
    case InstallBlocker::notAnApp:
        return QStringLiteral("notAnApp");
    case InstallBlocker::notInApplications:
        return QStringLiteral("notInApplications");
    case InstallBlocker::noWriteAccess:
        return QStringLiteral("noWriteAccess");
    case InstallBlocker::noFileList:
        return QStringLiteral("noFileList");
    case InstallBlocker::unreadableFileList:
        return QStringLiteral("unreadableFileList");
    case InstallBlocker::unlistedFiles:
        return QStringLiteral("unlistedFiles");
    }
    return {};
}

std::optional<InstallBlocker> installBlocker(const QString& programFolder, bool folderIsWritable,
                                             const QString& home) {
    if (programFolder.isEmpty() || !programFolder.startsWith(QLatin1Char('/')) ||
        programFolder == QLatin1String("/")) {
        return InstallBlocker::notAnApp;
    }
    if (folderIsWritable) {
        return std::nullopt;
    }
    const qsizetype slash = programFolder.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash == 0 ? QStringLiteral("/") : programFolder.left(slash);
    if (parent == QLatin1String("/opt") || parent == home + QLatin1String("/.local/opt")) {
        return InstallBlocker::noWriteAccess;
    }
    return InstallBlocker::notInApplications;
}

QString currentInstallFolder() {
    const QString executableFolder = QCoreApplication::applicationDirPath();
    if (QFileInfo(executableFolder).fileName() != QLatin1String("bin")) {
        return {};
    }
    const QString folder = QFileInfo(executableFolder).absolutePath();
    return folder == QLatin1String("/") ? QString() : folder;
}

QString currentProgramFolder() {
    const QString folder = currentInstallFolder();
    // A folder shared with other programs is never Tavelin's to replace.
    return folder.isEmpty() || InstallManifest::problemWith(folder) ? QString() : folder;
}

std::optional<InstallBlocker> currentInstallBlocker() {
    const QString folder = currentInstallFolder();
    const std::optional<InstallManifest::Problem> problem =
        folder.isEmpty() ? std::nullopt : InstallManifest::problemWith(folder);
    if (problem) {
        switch (*problem) {
        case InstallManifest::Problem::noList:
            return InstallBlocker::noFileList;
        case InstallManifest::Problem::unreadableList:
            return InstallBlocker::unreadableFileList;
        case InstallManifest::Problem::unlistedEntry:
            return InstallBlocker::unlistedFiles;
        }
    }
    const QString parent = folder.isEmpty() ? QString() : QFileInfo(folder).absolutePath();
    // access() answers for this user, with the folder's permissions and a read-only mount.
    const bool writable =
        !parent.isEmpty() && ::access(QFile::encodeName(parent).constData(), W_OK) == 0;
    return installBlocker(folder, writable, QDir::homePath());
}

} // namespace tavelin
