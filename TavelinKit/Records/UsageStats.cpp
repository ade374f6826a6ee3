#include "Records/UsageStats.h"

#include "Records/RecordsLog.h"
#include "Support/BoundedFileReader.h"
#include "Support/PrivateFolder.h"
#include "Support/SafeFileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QVariant>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace tavelin {

namespace {

QString modeKey(std::optional<ANCMode> mode) {
    return mode ? name(*mode) : QStringLiteral("unknown");
}

// Counts loaded from the file may sit anywhere in the 64-bit range; adding to them must not
// overflow, so a count that reaches the limit stays there.
qint64 saturatingAdd(qint64 count, qint64 amount) {
    qint64 sum = 0;
    if (__builtin_add_overflow(count, amount, &sum)) {
        return amount > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return sum;
}

// A JSON number that is a whole value within 64 bits; nothing for any other value.
std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    const double number = value.toDouble();
    // 2^63 is exactly representable; everything below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(number) || std::trunc(number) != number || number >= limit ||
        number < -limit) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

std::optional<qint64> integerMember(const QJsonObject& object, QLatin1StringView key) {
    const auto found = object.constFind(key);
    if (found == object.constEnd()) {
        return std::nullopt;
    }
    return integer(*found);
}

std::optional<UsageStats::Month> decodeMonth(const QJsonValue& value) {
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const auto secondsInEar = integerMember(object, QLatin1StringView("secondsInEar"));
    const auto autoPauses = integerMember(object, QLatin1StringView("autoPauses"));
    const auto byMode = object.constFind(QLatin1StringView("secondsByMode"));
    if (!secondsInEar || !autoPauses || byMode == object.constEnd() || !byMode->isObject()) {
        return std::nullopt;
    }
    UsageStats::Month month;
    month.secondsInEar = *secondsInEar;
    month.autoPauses = *autoPauses;
    const QJsonObject modes = byMode->toObject();
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it) {
        const auto seconds = integer(*it);
        if (!seconds) {
            return std::nullopt;
        }
        month.secondsByMode[it.key()] = *seconds;
    }
    return month;
}

} // namespace

UsageStats::UsageStats(DirectoryFunction directory, WallClock now,
                       std::optional<QTimeZone> timeZone)
    : directory_(std::move(directory)), now_(std::move(now)), timeZone_(std::move(timeZone)) {
    load();
}

std::filesystem::path UsageStats::fileURL() const {
    return directory_() / fileName.toStdString();
}

QString UsageStats::monthKeyAt(std::chrono::system_clock::time_point time) const {
    const qint64 msecs =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const QDateTime local = timeZone_ ? QDateTime::fromMSecsSinceEpoch(msecs, *timeZone_)
                                      : QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    const QDate date = local.date();
    return QString::asprintf("%04d-%02d", date.year(), date.month());
}

QString UsageStats::monthKey() const {
    return monthKeyAt(now_());
}

UsageStats::Month UsageStats::month(const std::optional<QString>& key) const {
    const QString wanted = key ? *key : monthKey();
    std::lock_guard guard(lock_);
    const auto found = file_.months.find(wanted);
    return found != file_.months.end() ? found->second : Month{};
}

void UsageStats::addInEar(qint64 seconds, std::optional<ANCMode> mode) {
    if (seconds <= 0) {
        return;
    }
    const QString modeName = modeKey(mode);
    bool due = false;
    {
        std::lock_guard guard(lock_);
        const auto now = now_();
        Month& month = file_.months[monthKeyAt(now)];
        month.secondsInEar = saturatingAdd(month.secondsInEar, seconds);
        qint64& byMode = month.secondsByMode[modeName];
        byMode = saturatingAdd(byMode, seconds);
        dirty_ = true;
        // A clock set back before the last save holds saves off until it is past it again.
        due = !lastSave_ || now - *lastSave_ >= saveInterval;
    }
    if (due) {
        save();
    }
}

void UsageStats::countAutoPause() {
    {
        std::lock_guard guard(lock_);
        Month& month = file_.months[monthKeyAt(now_())];
        month.autoPauses = saturatingAdd(month.autoPauses, 1);
        dirty_ = true;
    }
    save();
}

void UsageStats::save() {
    std::lock_guard guard(lock_);
    if (!dirty_) {
        return;
    }
    lastSave_ = now_();
    const std::filesystem::path folder = directory_();
    if (const auto error = PrivateFolder::make(folder)) {
        RecordsLog::fileProblem(*error); // nothing is written outside a folder of ours
        return;                          // the counts stay pending
    }
    const std::filesystem::path path = folder / fileName.toStdString();
    if (notReadYet_) {
        // The file could not be opened or read: its months are unknown and must not be
        // replaced. Try again now; on success the counts made since join them.
        if (loadLocked() == Loaded::retryLater) {
            return;
        }
    }
    if (unreadableKept_ && !moveAside(path)) {
        return; // the unreadable file is not overwritten; the counts stay pending
    }
    if (const auto error = SafeFileWriter::write(path, encode(file_))) {
        RecordsLog::fileProblem(*error); // the old file is kept; the counts stay pending
        return;
    }
    dirty_ = false;
}

bool UsageStats::moveAside(const std::filesystem::path& path) {
    // Each unreadable file is kept: the first under the plain name, later ones numbered,
    // and never one in place of another.
    constexpr int lastNumber = 999;
    int number = 1;
    std::filesystem::path aside;
    int error = 0;
    for (; number <= lastNumber; ++number) {
        aside = path;
        aside += (number == 1 ? unreadableSuffix
                              : unreadableSuffix + QLatin1Char('.') + QString::number(number))
                     .toStdString();
        error = renameWithoutReplacing(path, aside);
        if (error != EEXIST) {
            break;
        }
    }
    if (error == ENOENT) {
        unreadableKept_ = false; // gone meanwhile: nothing to keep
        return true;
    }
    if (error != 0) {
        RecordsLog::fileProblem(
            QStringLiteral("cannot move the unreadable %1 aside: %2")
                .arg(fileName, QString::fromStdString(std::generic_category().message(error))));
        return false;
    }
    unreadableKept_ = false;
    RecordsLog::fileProblem(
        QStringLiteral("%1 could not be read; kept as %2, counting starts anew")
            .arg(fileName, QFile::decodeName(QByteArray::fromStdString(aside.filename()))));
    return true;
}

void UsageStats::load() {
    std::lock_guard guard(lock_);
    (void)loadLocked();
}

UsageStats::Loaded UsageStats::loadLocked() {
    notReadYet_ = false;
    const auto read = BoundedFileReader::read(fileURL(), maxFileBytes);
    using Status = BoundedFileReader::Status;
    switch (read.status) {
    case Status::missing:
        return Loaded::done;
    case Status::refused:
        RecordsLog::fileProblem(read.error); // a link is neither read nor replaced
        return Loaded::done;
    case Status::failed:
        // No descriptor left, an I/O error on a network home: says nothing about the file.
        RecordsLog::fileProblem(read.error);
        notReadYet_ = true;
        return Loaded::retryLater;
    case Status::tooLarge:
        break; // far past anything this program writes: it stays so
    case Status::ok:
        if (auto decoded = decode(read.bytes)) {
            // Counts made while the file could not be read are added to its own.
            mergeInto(*decoded, file_);
            file_ = std::move(*decoded);
            return Loaded::done;
        }
        break;
    }
    // Counting starts anew; but the months the file may still hold are not overwritten:
    // the first save moves it aside.
    unreadableKept_ = true;
    return Loaded::done;
}

int UsageStats::renameWithoutReplacing(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A file system without that kind of rename: a hard link never replaces either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return errno;
    }
    if (::unlink(from.c_str()) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        return error;
    }
    return 0;
}

void UsageStats::mergeInto(File& into, const File& counted) {
    for (const auto& [key, month] : counted.months) {
        Month& kept = into.months[key];
        kept.secondsInEar = saturatingAdd(kept.secondsInEar, month.secondsInEar);
        kept.autoPauses = saturatingAdd(kept.autoPauses, month.autoPauses);
        for (const auto& [mode, seconds] : month.secondsByMode) {
            qint64& byMode = kept.secondsByMode[mode];
            byMode = saturatingAdd(byMode, seconds);
        }
    }
}

QByteArray UsageStats::encode(const File& file) {
    // QJsonObject keeps its keys sorted, so the output has sorted keys at every level.
    QJsonObject months;
    for (const auto& [key, month] : file.months) {
        QJsonObject modes;
        for (const auto& [mode, seconds] : month.secondsByMode) {
            modes.insert(mode, seconds);
        }
        QJsonObject object;
        object.insert(QLatin1StringView("autoPauses"), month.autoPauses);
        object.insert(QLatin1StringView("secondsByMode"), modes);
        object.insert(QLatin1StringView("secondsInEar"), month.secondsInEar);
        months.insert(key, object);
    }
    QJsonObject root;
    root.insert(QLatin1StringView("months"), months);
    root.insert(QLatin1StringView("version"), file.version);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<UsageStats::File> UsageStats::decode(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const auto version = integerMember(root, QLatin1StringView("version"));
    const auto months = root.constFind(QLatin1StringView("months"));
    if (!version || months == root.constEnd() || !months->isObject()) {
        return std::nullopt;
    }
    if (*version != 1) {
        return std::nullopt;
    }
    File file;
    file.version = *version;
    const QJsonObject monthObjects = months->toObject();
    for (auto it = monthObjects.constBegin(); it != monthObjects.constEnd(); ++it) {
        auto month = decodeMonth(*it);
        if (!month) {
            return std::nullopt;
        }
        file.months.emplace(it.key(), std::move(*month));
    }
    return file;
}

} // namespace tavelin
