#include "Support/PrivateFolder.h"

#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace tavelin {

namespace {

QString folderFailure(const std::filesystem::path& path, int error) {
    return QStringLiteral("cannot make the folder %1: %2")
        .arg(QFile::decodeName(QByteArray::fromStdString(path.native())),
             QString::fromStdString(std::generic_category().message(error)));
}

} // namespace

std::optional<QString> PrivateFolder::make(const std::filesystem::path& path) {
    // The missing folders, innermost first.
    std::vector<std::filesystem::path> missing;
    std::filesystem::path walk = path;
    struct stat info {};
    while (!walk.empty() && ::stat(walk.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            return folderFailure(walk, errno);
        }
        missing.push_back(walk);
        const std::filesystem::path parent = walk.parent_path();
        if (parent == walk) {
            break;
        }
        walk = parent;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
            return folderFailure(*it, errno);
        }
    }
    // The folder itself is looked at without following a link: a link there (say, to a
    // folder everyone may write to) is not taken for ours.
    // (A trailing separator would make the look follow it.)
    const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
    if (::lstat(folder.c_str(), &info) != 0) {
        return folderFailure(folder, errno);
    }
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("refused to use the folder %1: a symbolic link is in its place")
            .arg(QFile::decodeName(QByteArray::fromStdString(folder.native())));
    }
    if (!S_ISDIR(info.st_mode)) {
        return folderFailure(folder, ENOTDIR);
    }
    return std::nullopt;
}

} // namespace tavelin
