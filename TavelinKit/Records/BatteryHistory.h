#pragma once

#include "Link/BatteryState.h"
#include "Records/LocalData.h"
#include "Support/SerialQueue.h"
#include "Support/WallClock.h"

#include <QString>
#include <QtGlobal>

#include <filesystem>
#include <functional>
#include <optional>

namespace tavelin {

/// A growing comma-separated record of the earbuds' battery readings, for the user and for
/// support: one line "seconds,left,right,case,charging" per reading that differs from the last
/// one written. Above the size cap the older half of the file's lines is dropped, whatever
/// bytes they hold; a file far past any size this history writes is cut down from its newest
/// part. The file only ever holds whole lines, and a link in its place is refused.
///
/// All file work and the duplicate test run on the history's own writer thread, in the order
/// the readings were recorded; destruction writes what is still queued. Nothing fails towards
/// the caller.
class BatteryHistory {
public:
    using DirectoryFunction = std::function<std::filesystem::path()>;

    static inline const QString fileName = QStringLiteral("battery-history.csv");
    /// The default size cap in bytes.
    static constexpr qint64 maxBytes = 200000;

    /// Touches no file. `directory` is asked at every use.
    explicit BatteryHistory(DirectoryFunction directory = &LocalData::directory,
                            qint64 byteLimit = BatteryHistory::maxBytes,
                            WallClock now = systemWallClock());
    ~BatteryHistory();
    BatteryHistory(const BatteryHistory&) = delete;
    BatteryHistory& operator=(const BatteryHistory&) = delete;

    /// Queues a line for the reading, unless both earbud levels are unknown or the reading
    /// equals the last one this instance wrote (the time does not count).
    void record(const BatteryState& state);

    /// The part of a line after the time: left, right, case (empty when unknown), then the
    /// charging flags "L", "R", "C" in that order, or "-" when nothing charges.
    static QString fields(const BatteryState& state);

    /// The whole file once every line recorded before has been written; "" when it is missing
    /// or unreadable.
    QString contents();

    std::filesystem::path fileURL() const;

private:
    void append(const QString& line);
    void trimIfNeeded(const std::filesystem::path& path);
    qint64 readLimit() const;

    DirectoryFunction directory_;
    qint64 maxBytes_;
    WallClock now_;
    std::optional<QString> last_; // only touched on the queue
    SerialQueue queue_;           // last, so it is drained before the fields above go
};

} // namespace tavelin
