#include "Records/BatteryHistory.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace tavelin {

namespace {

// Reads of the file are bounded: a file far beyond any size this history writes is treated
// as unreadable rather than loaded into memory.
constexpr qint64 minimumReadLimit = 64LL * 1024 * 1024;

QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

QString level(const std::optional<int>& value) {
    return value ? QString::number(*value) : QString();
}

// The whole file as strict UTF-8; nothing when it is missing, too large, unreadable or not
// valid UTF-8.
std::optional<QString> readText(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit || file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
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
        const qint64 limit = std::max(minimumReadLimit, 2 * maxBytes_);
        result = readText(pathText(fileURL()), limit).value_or(QString());
    });
    return result;
}

void BatteryHistory::append(const QString& line) {
    const std::filesystem::path folder = directory_();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const QString path = pathText(folder / fileName.toStdString());

    // The size is checked before this line goes in, so the file may pass the cap by one line
    // until the next reading halves it.
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxBytes_) {
        const qint64 limit = std::max(minimumReadLimit, 2 * maxBytes_);
        if (const auto text = readText(path, limit)) {
            const QStringList lines = text->split(u'\n', Qt::SkipEmptyParts);
            const QStringList kept = lines.mid(lines.size() - lines.size() / 2);
            QSaveFile rewrite(path);
            if (rewrite.open(QIODevice::WriteOnly)) {
                rewrite.write((kept.join(u'\n') + u'\n').toUtf8());
                rewrite.commit(); // a failure leaves the old file in place
            }
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return; // the line is lost
    }
    file.write(line.toUtf8());
    file.close();
}

} // namespace tavelin
