#include "Records/LogFormat.h"

#include <QDateTime>
#include <QTimeZone>

namespace tavelin::LogFormat {

QString hexByte(std::uint8_t value) {
    return QStringLiteral("%1").arg(unsigned{value}, 2, 16, QLatin1Char('0'));
}

QString boolean(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString optionalBoolean(std::optional<bool> value) {
    return value ? boolean(*value) : QStringLiteral("unknown");
}

QString list(const QStringList& items) {
    return items.join(QStringLiteral(", "));
}

QString channelList(const std::vector<int>& channels) {
    QStringList parts;
    for (const int c : channels) {
        parts << QString::number(c);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString outside(const QString& value) {
    if (value.size() <= outsideLimit) {
        return value;
    }
    qsizetype cut = outsideLimit;
    if (value.at(cut - 1).isHighSurrogate()) {
        --cut;
    }
    return value.left(cut) + cutMarker;
}

QString outsideList(const QStringList& items) {
    QStringList cut;
    cut.reserve(items.size());
    for (const QString& item : items) {
        cut << outside(item);
    }
    return list(cut);
}

namespace {

// Embeddings, overrides (U+202A to U+202E) and isolates (U+2066 to U+2069) change the order
// in which the rest of a line is shown.
bool isBidiControl(char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029 ||
                isBidiControl(u)) {
                out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QLatin1Char('0'));
            } else {
                out += c;
            }
        }
    }
    return out;
}

QString utcTime(std::chrono::system_clock::time_point when) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

} // namespace tavelin::LogFormat
