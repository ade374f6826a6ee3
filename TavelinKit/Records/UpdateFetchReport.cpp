#include "Records/UpdateFetchReport.h"

#include "Support/StrictUtf8.h"

#include <utility>

namespace tavelin {

namespace {

constexpr QByteArrayView httpWord = "HTTP ";
constexpr QByteArrayView notHTTPLine = "not HTTP";
constexpr QByteArrayView errorWord = "error ";
constexpr QByteArrayView networkBlockWord = "network-block ";
constexpr QByteArrayView otherWord = "other ";
constexpr QByteArrayView stalledWord = "stalled ";
constexpr QByteArrayView interruptedWord = "interrupted ";

// The word of each kind of error a report carries; the rest travel as "other".
constexpr std::pair<UpdateError::Kind, QByteArrayView> kindWords[] = {
    {UpdateError::Kind::networkBlock, networkBlockWord},
    {UpdateError::Kind::stalled, stalledWord},
    {UpdateError::Kind::interrupted, interruptedWord},
    {UpdateError::Kind::other, otherWord},
};

// The error text on one line and within the first line's bound.
QByteArray oneLine(const QString& text, qsizetype room) {
    QString line = text.left(room);
    if (!line.isEmpty() && line.back().isHighSurrogate()) {
        line.chop(1);
    }
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator) {
            c = u' ';
        }
    }
    QByteArray bytes = line.toUtf8();
    while (bytes.size() > room) {
        line.chop(line.size() > 1 && line.back().isLowSurrogate() ? 2 : 1);
        bytes = line.toUtf8();
    }
    return bytes;
}

// Three digits at most without a leading zero, nothing else: an HTTP status is never longer.
std::optional<int> status(QByteArrayView digits) {
    if (digits.isEmpty() || digits.size() > 3 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<UpdateError> error(QByteArrayView rest) {
    for (const auto& [kind, word] : kindWords) {
        if (!rest.startsWith(word)) {
            continue;
        }
        const std::optional<QString> text = strictUtf8(rest.sliced(word.size()));
        if (!text) {
            return std::nullopt;
        }
        return UpdateError{kind, *text};
    }
    return std::nullopt;
}

} // namespace

QByteArray UpdateFetchReport::encode() const {
    QByteArray out;
    if (answer.error) {
        QByteArrayView kind = otherWord;
        for (const auto& [known, word] : kindWords) {
            if (answer.error->kind == known) {
                kind = word;
            }
        }
        out.append(errorWord).append(kind);
        out.append(oneLine(answer.error->description, maxFirstLineBytes - out.size() - 1));
        out.append('\n');
        return out;
    }
    if (!answer.status) {
        out.append(notHTTPLine).append('\n');
        return out;
    }
    out.append(httpWord).append(QByteArray::number(*answer.status)).append('\n');
    out.append(answer.body);
    return out;
}

std::optional<UpdateFetchReport> UpdateFetchReport::decode(QByteArrayView bytes,
                                                           qint64 maxBodyBytes) {
    const qsizetype end = bytes.first(std::min(bytes.size(), maxFirstLineBytes)).indexOf('\n');
    if (end < 0) {
        return std::nullopt;
    }
    const QByteArrayView line = bytes.first(end);
    for (const char c : line) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return std::nullopt;
        }
    }
    const QByteArrayView body = bytes.sliced(end + 1);

    UpdateFetchReport report;
    if (line.startsWith(httpWord)) {
        const std::optional<int> code = status(line.sliced(httpWord.size()));
        if (!code || body.size() > maxBodyBytes) {
            return std::nullopt;
        }
        report.answer.status = code;
        report.answer.body = body.toByteArray();
        return report;
    }
    // The other cases have no body.
    if (!body.isEmpty()) {
        return std::nullopt;
    }
    if (line == notHTTPLine) {
        return report;
    }
    if (line.startsWith(errorWord)) {
        report.answer.error = error(line.sliced(errorWord.size()));
        if (report.answer.error) {
            return report;
        }
    }
    return std::nullopt;
}

} // namespace tavelin
