#include "Support/PrivateFolder.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace tavelin {

namespace {

QString failure(const std::filesystem::path& path, int error) {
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
            return failure(walk, errno);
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
            return failure(*it, errno);
        }
    }
    if (::stat(path.c_str(), &info) != 0) {
        return failure(path, errno);
    }
    if (!S_ISDIR(info.st_mode)) {
        return failure(path, ENOTDIR);
    }
    // Only a folder of this user's is narrowed; one shared on purpose by someone else is not
    // ours to change.
    if (info.st_uid == ::geteuid() && (info.st_mode & 077) != 0 &&
        ::chmod(path.c_str(), info.st_mode & 0700) != 0) {
        return failure(path, errno);
    }
    return std::nullopt;
}

} // namespace tavelin
