#include "Records/BatteryHistory.h"

#include "Records/RecordsLog.h"
#include "Support/BoundedFileReader.h"
#include "Support/LineAppender.h"
#include "Support/PrivateFolder.h"
#include "Support/SafeFileWriter.h"

#include <QByteArray>
#include <QList>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

namespace tavelin {

namespace {

// Reads of the file are bounded: a file far beyond any size this history writes is trimmed
// from its newest part instead of being loaded into memory.
constexpr qint64 minimumReadLimit = 64LL * 1024 * 1024;

QString level(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

// The newer half of the lines, by bytes: the file is ours, but whatever else wrote into it
// (a cut line, a stray byte that is no UTF-8) must not stop it from being trimmed.
QByteArray newerHalf(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAll(QByteArray());
    const QList<QByteArray> kept = lines.mid(lines.size() - lines.size() / 2);
    return kept.join('\n') + '\n';
}

} // namespace

BatteryHistory::BatteryHistory(DirectoryFunction directory, qint64 byteLimit, WallClock now)
    : directory_(std::move(directory)), maxBytes_(byteLimit), now_(std::move(now)) {}

BatteryHistory::~BatteryHistory() {
    queue_.shutdown();
}

std::filesystem::path BatteryHistory::fileURL() const {
    return directory_() / fileName.toStdString();
}

QString BatteryHistory::fields(const BatteryState& state) {
    QString flags;
    if (state.chargingLeft) {
        flags += u'L';
    }
    if (state.chargingRight) {
        flags += u'R';
    }
    if (state.chargingCase) {
        flags += u'C';
    }
    if (flags.isEmpty()) {
        flags = QStringLiteral("-");
    }
    return level(state.left) + u',' + level(state.right) + u',' + level(state.caseLevel) + u',' +
           flags;
}

void BatteryHistory::record(const BatteryState& state) {
    if (!state.left && !state.right) {
        return;
    }
    QString text = fields(state);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
    queue_.async([this, text = std::move(text), seconds] {
        if (last_ == text) {
            return;
        }
        // Set before the append: a reading whose write fails is not retried.
        last_ = text;
        append(QString::number(seconds) + u',' + text + u'\n');
    });
}

QString BatteryHistory::contents() {
    QString result;
    queue_.sync([&] {
        const auto read = BoundedFileReader::read(fileURL(), readLimit());
        if (read.status == BoundedFileReader::Status::ok) {
            result = QString::fromUtf8(read.bytes);
        }
    });
    return result;
}

qint64 BatteryHistory::readLimit() const {
    return std::max(minimumReadLimit, 2 * maxBytes_);
}

void BatteryHistory::append(const QString& line) {
    const std::filesystem::path folder = directory_();
    if (const auto error = PrivateFolder::make(folder)) {
        RecordsLog::fileProblem(*error); // nothing is written outside a folder of ours
        return;
    }
    const std::filesystem::path path = folder / fileName.toStdString();

    // The size is checked before this line goes in, so the file may pass the cap by one line
    // until the next reading halves it.
    trimIfNeeded(path);

    if (const auto error = LineAppender::append(path, line.toUtf8())) {
        RecordsLog::fileProblem(*error); // the line is lost
    }
}

void BatteryHistory::trimIfNeeded(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= maxBytes_) {
        return; // a link or other odd entry is refused by the append that follows
    }
    const auto whole = BoundedFileReader::read(path, readLimit());
    QByteArray kept;
    if (whole.status == BoundedFileReader::Status::ok) {
        if (whole.bytes.size() <= maxBytes_) {
            return;
        }
        kept = newerHalf(whole.bytes);
    } else if (whole.status == BoundedFileReader::Status::tooLarge) {
        // Far past the bound: only its newest part is read, from the first whole line in it.
        const auto tail = BoundedFileReader::readTail(path, 2 * maxBytes_);
        if (tail.status != BoundedFileReader::Status::ok) {
            RecordsLog::fileProblem(tail.error);
            return;
        }
        const qsizetype firstBreak = tail.bytes.indexOf('\n');
        kept = newerHalf(firstBreak < 0 ? QByteArray() : tail.bytes.mid(firstBreak + 1));
    } else {
        if (whole.status != BoundedFileReader::Status::missing) {
            RecordsLog::fileProblem(whole.error);
        }
        return;
    }
    if (const auto error = SafeFileWriter::write(path, kept)) {
        RecordsLog::fileProblem(*error); // the old file stays; the line still goes after it
    }
}

} // namespace tavelin
