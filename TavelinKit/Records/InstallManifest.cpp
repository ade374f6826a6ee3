#include "Records/InstallManifest.h"

#include "Support/BoundedFileReader.h"
#include "Support/StrictUtf8.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace tavelin::InstallManifest {

std::optional<QStringList> parse(const QByteArray& text) {
    const std::optional<QString> decoded = strictUtf8(text);
    if (!decoded) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QString& line : decoded->split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(u'/')) {
            return std::nullopt;
        }
        for (const QChar c : line) {
            if (c.category() == QChar::Other_Control) {
                return std::nullopt;
            }
        }
        for (const QStringView part : QStringView(line).split(u'/')) {
            if (part.isEmpty() || part == u"." || part == u"..") {
                return std::nullopt;
            }
        }
        paths << line;
    }
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

std::optional<Problem> problemWith(const QString& folder) {
    const QString manifest = folder + u'/' + fileName;
    const BoundedFileReader::Result read =
        BoundedFileReader::read(QFile::encodeName(manifest).toStdString(), maxBytes);
    if (read.status == BoundedFileReader::Status::missing) {
        return Problem::noList;
    }
    const std::optional<QStringList> paths =
        read.status == BoundedFileReader::Status::ok ? parse(read.bytes) : std::nullopt;
    if (!paths) {
        return Problem::unreadableList;
    }
    QSet<QString> files;
    QSet<QString> folders;
    for (const QString& path : *paths) {
        files.insert(path);
        for (qsizetype slash = path.lastIndexOf(u'/'); slash > 0;
             slash = path.lastIndexOf(u'/', slash - 1)) {
            folders.insert(path.left(slash));
        }
    }
    files.insert(fileName);
    // Links are looked at, never followed: what counts is what lies in the folder itself.
    QDirIterator entries(folder,
                         QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    const qsizetype skip = folder.size() + 1;
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QFileInfo info = entries.fileInfo();
        const QString relative = path.mid(skip);
        const bool known = info.isDir() && !info.isSymLink() ? folders.contains(relative)
                                                             : files.contains(relative);
        if (!known) {
            return Problem::unlistedEntry;
        }
    }
    return std::nullopt;
}

} // namespace tavelin::InstallManifest
