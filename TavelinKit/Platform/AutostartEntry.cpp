#include "Platform/AutostartEntry.h"

#include "Platform/DesktopEntry.h"
#include "Support/SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace tavelin {

namespace {

// An autostart entry is a few lines; anything much bigger is not ours to read whole.
constexpr qint64 entryReadLimit = 64 * 1024;

// Whether the [Desktop Entry] group sets Hidden=true.
bool markedHidden(const QByteArray& text) {
    bool inMainGroup = false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == "Hidden") {
            return line.mid(equals + 1).trimmed() == "true";
        }
    }
    return false;
}

} // namespace

AutostartEntry::AutostartEntry(QString configHome, QString executable)
    : configHome_(std::move(configHome)), executable_(std::move(executable)) {}

AutostartEntry AutostartEntry::standard() {
    return AutostartEntry(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                          QCoreApplication::applicationFilePath());
}

QString AutostartEntry::filePath() const {
    return configHome_ + QStringLiteral("/autostart/") + fileName;
}

bool AutostartEntry::isEnabled() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return !markedHidden(file.read(entryReadLimit));
}

std::optional<QString> AutostartEntry::setEnabled(bool on) const {
    const QString path = filePath();
    if (!on) {
        QFile file(path);
        if (!file.exists() || file.remove()) {
            return std::nullopt;
        }
        return file.errorString();
    }
    if (!QDir().mkpath(configHome_ + QStringLiteral("/autostart"))) {
        return QCoreApplication::translate("AutostartEntry", "Cannot create the folder %1.")
            .arg(QDir::toNativeSeparators(configHome_ + QStringLiteral("/autostart")));
    }
    // The desktop reads the entry at every login: a half-written one would be worse than the
    // old one, so it is replaced whole or not at all.
    return SafeFileWriter::write(QFile::encodeName(path).toStdString(), contents(executable_));
}

QByteArray AutostartEntry::contents(const QString& executable) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tavelin\n"
                          "Exec=%1\n"
                          "Icon=tavelin\n"
                          "Terminal=false\n")
        .arg(DesktopEntry::execArgument(executable))
        .toUtf8();
}

} // namespace tavelin
