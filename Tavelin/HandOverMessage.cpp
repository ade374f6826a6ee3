#include "HandOverMessage.h"
#include "HandOverWire.h"

namespace tavelin {

namespace {

const QByteArray showLine(handover::showLine);
const QByteArray openPrefix(handover::openPrefix);
const QByteArray endLine(handover::endLine);

} // namespace

bool HandOverMessage::isProgramURL(const QUrl& url) {
    return url.isValid() &&
           url.scheme().compare(QStringLiteral("tavelin"), Qt::CaseInsensitive) == 0;
}

HandOverMessage HandOverMessage::fromArguments(const QStringList& arguments) {
    HandOverMessage message;
    for (const QString& argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isProgramURL(url)) {
            message.urls << url;
        }
    }
    message.show = message.urls.isEmpty();
    return message;
}

QByteArray HandOverMessage::encode() const {
    QByteArray out;
    if (show) {
        out += showLine + '\n';
    }
    for (const QUrl& url : urls) {
        out += openPrefix + url.toEncoded() + '\n';
    }
    out += endLine + '\n';
    return out;
}

std::optional<HandOverMessage> HandOverMessage::decode(const QByteArray& bytes) {
    if (bytes.size() > maxBytes) {
        return std::nullopt;
    }
    HandOverMessage message;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        if (newline < 0) {
            break;
        }
        const QByteArray line = bytes.mid(start, newline - start);
        start = newline + 1;
        if (line == endLine) {
            return message;
        }
        if (line == showLine) {
            message.show = true;
        } else if (line.startsWith(openPrefix)) {
            const QUrl url = QUrl::fromEncoded(line.mid(openPrefix.size()), QUrl::StrictMode);
            if (isProgramURL(url)) {
                message.urls << url;
            }
        }
    }
    return std::nullopt;
}

} // namespace tavelin
