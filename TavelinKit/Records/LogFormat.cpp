#include "Records/LogFormat.h"

#include <QDateTime>
#include <QTimeZone>

namespace tavelin::LogFormat {

QString hexByte(std::uint8_t value) {
    return QStringLiteral("%1").arg(unsigned{value}, 2, 16, QLatin1Char('0'));
}

QString boolean(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString optionalBoolean(std::optional<bool> value) {
    return value ? boolean(*value) : QStringLiteral("unknown");
}

QString list(const QStringList& items) { return items.join(QStringLiteral(", ")); }

QString channelList(const std::vector<int>& channels) {
    QStringList parts;
    for (const int c : channels) {
        parts << QString::number(c);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString utcTime(std::chrono::system_clock::time_point when) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

} // namespace tavelin::LogFormat
