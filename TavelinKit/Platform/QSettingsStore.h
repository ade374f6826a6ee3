#pragma once

#include "Settings/SettingsStore.h"

#include <QSettings>

#include <memory>
#include <mutex>

namespace tavelin {

/// The user's preferences on disk, through QSettings (~/.config/Tavelin/Tavelin.conf).
///
/// QSettings of Qt 6.4 can report a save as done after the write failed on a full disk,
/// leaving the file cut short or empty. So QSettings never writes the kept file itself: it
/// saves into a working copy beside it (".Tavelin.conf.working"); that copy is read back and
/// compared with what QSettings holds, and only a copy that holds every value replaces the
/// kept file, whole, through the safe writer. A failed save is logged and tried again at the
/// next change; the kept file stays as it was.
class QSettingsStore final : public SettingsStore {
    Q_OBJECT
public:
    explicit QSettingsStore(QObject* parent = nullptr);
    /// A store backed by one given file, for tools and tests.
    explicit QSettingsStore(const QString& fileName, QObject* parent = nullptr);
    ~QSettingsStore() override;

    QVariant value(const QString& key, const QVariant& fallback = {}) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;
    bool contains(const QString& key) const override;

    /// Writes the changes to the file now and checks that it worked. A failure is logged
    /// and the changes stay in memory, to be written again at the next change.
    bool save();

    /// The kept file.
    QString fileName() const { return keptPath_; }

private:
    /// Saves once the current event has been handled: a burst of changes writes once.
    void scheduleSave();
    /// Whether the working copy QSettings just wrote holds exactly what it has in memory,
    /// and if so, puts it in place of the kept file. What went wrong otherwise.
    std::optional<QString> commitWorkingCopy();

    QString keptPath_;
    QString workingPath_;

    // QSettings is reentrant, not thread-safe: one lock around the one instance.
    mutable std::mutex mutex_;
    std::unique_ptr<QSettings> settings_;
    bool saveScheduled_ = false;  // under mutex_
    bool lastSaveFailed_ = false; // under mutex_
};

} // namespace tavelin
