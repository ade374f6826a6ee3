#include "Support/TemporaryFolder.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelin::TemporaryFolder {

std::optional<QString> make(const QString& parent, const QString& prefix, QString* error) {
    QByteArray path = QFile::encodeName(parent + QLatin1Char('/') + prefix) + "XXXXXX";
    // mkdtemp makes the folder with mode 0700 and fails rather than reuse an existing name.
    if (::mkdtemp(path.data()) == nullptr) {
        if (error != nullptr) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
        }
        return std::nullopt;
    }
    return QFile::decodeName(path);
}

bool removeRegularFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    return ::unlink(native.constData()) == 0;
}

} // namespace tavelin::TemporaryFolder
