#include "HandOverMessage.h"
#include "HandOverWire.h"

#include "Shell/ShellLog.h"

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
    int refused = 0;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QLatin1Char('-'))) {
            continue; // an option of this start ("--connect")
        }
        const QUrl url(argument, QUrl::StrictMode);
        if (isProgramURL(url)) {
            message.urls << url;
        } else {
            ++refused;
        }
    }
    if (refused > 0) {
        // The link itself stays out of the log: it is outside text.
        qCInfo(lcShell, "%d links refused: not a tavelin: link, or malformed", refused);
    }
    // A start that was given links asks for nothing else: a refused one must not bring the
    // panel to the front either.
    message.show = message.urls.isEmpty() && refused == 0;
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
