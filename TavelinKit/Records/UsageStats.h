#pragma once

#include "Link/ANCMode.h"
#include "Records/LocalData.h"
#include "Support/WallClock.h"

#include <QByteArray>
#include <QString>
#include <QTimeZone>
#include <QtGlobal>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace tavelin {

/// Monthly counts of time worn while connected (in total and by noise-control mode) and of
/// automatic pauses, kept in "usage-stats.json" in the data folder.
///
/// Every operation is safe from any thread: the state is guarded by one lock, and a save holds
/// it while it encodes and writes. Nothing fails towards the caller; counts that could not be
/// written stay pending for the next save.
class UsageStats {
public:
    using DirectoryFunction = std::function<std::filesystem::path()>;

    struct Month {
        qint64 secondsInEar = 0;
        /// Keyed "off", "cancellation", "awareness" or "unknown"; a key appears once seconds
        /// were counted under it.
        std::map<QString, qint64> secondsByMode;
        qint64 autoPauses = 0;

        bool operator==(const Month&) const = default;
    };

    struct File {
        qint64 version = 1;
        /// Keyed "yyyy-MM" of the local calendar.
        std::map<QString, Month> months;

        bool operator==(const File&) const = default;
    };

    static inline const QString fileName = QStringLiteral("usage-stats.json");
    /// An existing file that cannot be read is kept under its name with this added; when
    /// that name is taken, with ".2", ".3" and so on after it.
    static inline const QString unreadableSuffix = QStringLiteral(".unreadable");
    /// Files above this size are not read.
    static constexpr qint64 maxFileBytes = 1024 * 1024;
    /// In-ear counting saves at most this often.
    static constexpr std::chrono::seconds saveInterval{60};

    /// Loads the file; loading never writes. A file read whole that is not valid (or one far
    /// too large) gives empty statistics and is moved aside by the first save, so the
    /// months it may still hold are not overwritten; an earlier kept one stays too. A file
    /// that could not be opened or read is left alone: saves read it again first and add
    /// the counts made meanwhile to its months. Months follow `timeZone`, or the system's
    /// current time zone at each use when it is absent.
    explicit UsageStats(DirectoryFunction directory = &LocalData::directory,
                        WallClock now = systemWallClock(),
                        std::optional<QTimeZone> timeZone = std::nullopt);

    /// Adds worn seconds to the current month under the mode's key (absent: "unknown").
    /// Nothing happens for zero or fewer seconds. Saves when the last save is a minute old.
    void addInEar(qint64 seconds, std::optional<ANCMode> mode);
    /// Counts one automatic pause in the current month and saves at once.
    void countAutoPause();
    /// Writes the file atomically when there are unsaved changes; otherwise touches nothing.
    void save();

    /// The current month's key, "%04d-%02d" of the local year and month.
    QString monthKey() const;
    /// The record under `key` (the current month when absent), or a zero record.
    Month month(const std::optional<QString>& key = std::nullopt) const;

    std::filesystem::path fileURL() const;

    /// Compact JSON with sorted keys.
    static QByteArray encode(const File& file);
    /// Strict reading: every known key required with its type and integer numbers, unknown
    /// members ignored, version 1 only. Nothing on any deviation.
    static std::optional<File> decode(const QByteArray& bytes);

private:
    enum class Loaded { done, retryLater };

    QString monthKeyAt(std::chrono::system_clock::time_point time) const;
    void load();
    /// Reads the file into the statistics; the lock is held.
    Loaded loadLocked();
    /// Renames an unreadable file aside under a free name; false (and logged) when it
    /// could not be moved.
    bool moveAside(const std::filesystem::path& path);
    /// 0, or the error number; EEXIST when `to` exists.
    static int renameWithoutReplacing(const std::filesystem::path& from,
                                      const std::filesystem::path& to);
    static void mergeInto(File& into, const File& counted);

    DirectoryFunction directory_;
    WallClock now_;
    std::optional<QTimeZone> timeZone_;

    mutable std::mutex lock_;
    File file_;
    bool dirty_ = false;
    /// The file found could not be understood; it is moved aside before the next save.
    bool unreadableKept_ = false;
    /// The file could not be opened or read; the next save tries again before writing.
    bool notReadYet_ = false;
    /// Absent until the first save that had changes: the distant past.
    std::optional<std::chrono::system_clock::time_point> lastSave_;
};

} // namespace tavelin
