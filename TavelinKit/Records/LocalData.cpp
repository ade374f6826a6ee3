#include "Records/LocalData.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <mutex>

namespace tavelin::LocalData {

namespace {

std::mutex overrideMutex;
std::optional<std::filesystem::path> overrideFolder;

std::filesystem::path fromQString(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

} // namespace

std::filesystem::path directory() {
    {
        std::lock_guard lock(overrideMutex);
        if (overrideFolder) {
            return *overrideFolder;
        }
    }
    // Relative values are invalid by the base-directory rules and are ignored.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    std::filesystem::path base = fromQString(dataHome);
    if (dataHome.isEmpty() || !base.is_absolute()) {
        base = fromQString(QDir::homePath()) / ".local" / "share";
    }
    return base / "Tavelin";
}

void setDirectoryOverride(std::optional<std::filesystem::path> folder) {
    std::lock_guard lock(overrideMutex);
    overrideFolder = std::move(folder);
}

} // namespace tavelin::LocalData
