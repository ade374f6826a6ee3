#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

namespace tavelin {

/// A path as text for messages and the log, decoded as the file system names it.
inline QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

} // namespace tavelin
