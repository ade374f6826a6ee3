#include "Platform/QSettingsStore.h"

#include "Records/RecordsLog.h"
#include "Support/BoundedFileReader.h"
#include "Support/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRandomGenerator>

#include <cstdio>

namespace tavelin {

namespace {

// Preferences are a few hundred bytes; a file far larger is not read into memory.
constexpr qint64 settingsReadLimit = 1024 * 1024;

std::filesystem::path fsPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString defaultPath() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tavelin"),
                     QStringLiteral("Tavelin"))
        .fileName();
}

} // namespace

QSettingsStore::QSettingsStore(QObject* parent) : QSettingsStore(defaultPath(), parent) {}

QSettingsStore::QSettingsStore(const QString& fileName, QObject* parent)
    : SettingsStore(parent), keptPath_(fileName) {
    // A link in the file's place is the user's own arrangement (a dotfile manager, say):
    // the preferences go where it points.
    const QFileInfo info(keptPath_);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty()) {
        keptPath_ = info.canonicalFilePath();
    }
    const QFileInfo keptInfo(keptPath_);
    workingPath_ = keptInfo.absolutePath() + QStringLiteral("/.") + keptInfo.fileName() +
                   QStringLiteral(".working");

    // The working copy starts from the kept file's values, held in memory: nothing is
    // written until something changes, so a full disk at start costs nothing.
    std::remove(fsPath(workingPath_).c_str()); // left by an earlier run
    settings_ = std::make_unique<QSettings>(workingPath_, QSettings::IniFormat);
    const QSettings kept(keptPath_, QSettings::IniFormat);
    if (kept.status() != QSettings::NoError) {
        RecordsLog::fileProblem(
            QStringLiteral("cannot read the preferences in %1; they start anew").arg(keptPath_));
    }
    for (const QString& key : kept.allKeys()) {
        settings_->setValue(key, kept.value(key));
    }
}

QSettingsStore::~QSettingsStore() {
    std::lock_guard lock(mutex_);
    if (saveScheduled_) {
        // The queued save dies with the object: save now.
        saveScheduled_ = false;
        settings_->sync();
        if (settings_->status() == QSettings::NoError) {
            commitWorkingCopy();
        }
    }
}

QVariant QSettingsStore::value(const QString& key, const QVariant& fallback) const {
    std::lock_guard lock(mutex_);
    return settings_->value(key, fallback);
}

void QSettingsStore::setValue(const QString& key, const QVariant& value) {
    {
        std::lock_guard lock(mutex_);
        settings_->setValue(key, value);
    }
    scheduleSave();
    emit changed(key);
}

void QSettingsStore::remove(const QString& key) {
    {
        std::lock_guard lock(mutex_);
        settings_->remove(key);
    }
    scheduleSave();
    emit changed(key);
}

bool QSettingsStore::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    return settings_->contains(key);
}

void QSettingsStore::scheduleSave() {
    {
        std::lock_guard lock(mutex_);
        if (saveScheduled_) {
            return;
        }
        saveScheduled_ = true;
    }
    QMetaObject::invokeMethod(
        this, [this] { save(); }, Qt::QueuedConnection);
}

bool QSettingsStore::save() {
    std::optional<QString> problem;
    bool firstFailure = false;
    bool recovered = false;
    {
        std::lock_guard lock(mutex_);
        saveScheduled_ = false;
        settings_->sync();
        if (settings_->status() != QSettings::NoError) {
            // QSettings keeps the changes in memory and writes them all at its next sync.
            problem = settings_->status() == QSettings::AccessError
                          ? QStringLiteral("access error")
                          : QStringLiteral("format error");
        } else {
            problem = commitWorkingCopy();
        }
        firstFailure = problem && !lastSaveFailed_;
        recovered = !problem && lastSaveFailed_;
        lastSaveFailed_ = problem.has_value();
    }
    // Logged outside the lock: the log reads its switch from this very store.
    if (firstFailure) {
        RecordsLog::fileProblem(
            QStringLiteral("cannot save the preferences to %1 (%2); trying again at the next "
                           "change")
                .arg(keptPath_, *problem));
    }
    if (recovered) {
        RecordsLog::fileProblem(QStringLiteral("the preferences are saved again"));
    }
    return !problem;
}

std::optional<QString> QSettingsStore::commitWorkingCopy() {
    const auto read = BoundedFileReader::read(fsPath(workingPath_), settingsReadLimit);
    if (read.status != BoundedFileReader::Status::ok) {
        return read.error;
    }
    // Read back through a file of a name QSettings has never seen: one it has open would be
    // answered from its memory, not from the disk.
    const QString checkPath = workingPath_ + QLatin1Char('.') +
                              QString::number(QRandomGenerator::global()->generate64(), 36) +
                              QStringLiteral(".check");
    if (const auto error = SafeFileWriter::write(fsPath(checkPath), read.bytes)) {
        return error;
    }
    bool whole = true;
    {
        const QSettings check(checkPath, QSettings::IniFormat);
        const QStringList keys = settings_->allKeys();
        whole = check.status() == QSettings::NoError && check.allKeys().size() == keys.size();
        for (const QString& key : keys) {
            if (!whole) {
                break;
            }
            // Read back from text, a value may come back as another type that means the same.
            const QVariant written = check.value(key);
            const QVariant held = settings_->value(key);
            whole = written == held || written.toString() == held.toString();
        }
    }
    std::remove(fsPath(checkPath).c_str());
    if (!whole) {
        return QStringLiteral("the written copy is incomplete");
    }
    return SafeFileWriter::write(fsPath(keptPath_), read.bytes);
}

} // namespace tavelin
