#include "Records/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>
#include <QStringList>

#include <limits>

namespace tavelin {

namespace {

std::optional<QString> requiredText(const QJsonObject& object, const QString& key, QString* error) {
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        if (error != nullptr) {
            *error = value.isUndefined()
                         ? QStringLiteral("the update feed has no \"%1\"").arg(key)
                         : QStringLiteral("the update feed's \"%1\" is not text").arg(key);
        }
        return std::nullopt;
    }
    return value.toString();
}

std::optional<UpdateFeed::Table> optionalTable(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isObject()) {
        return std::nullopt;
    }
    UpdateFeed::Table table;
    const QJsonObject inner = value.toObject();
    for (auto it = inner.constBegin(); it != inner.constEnd(); ++it) {
        if (!it->isString()) {
            return std::nullopt; // one value of another type makes the whole table absent
        }
        table.emplace(it.key(), it->toString());
    }
    return table;
}

// A whole decimal number with an optional sign, nothing else around it.
std::optional<qint64> wholeNumber(QStringView text) {
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size()) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (__builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, negative ? -digit : digit, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::decode(const QByteArray& document, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error != nullptr) {
            *error = QStringLiteral("the update feed is not valid JSON: %1")
                         .arg(parseError.errorString());
        }
        return std::nullopt;
    }
    if (!json.isObject()) {
        if (error != nullptr) {
            *error = QStringLiteral("the update feed is not a JSON object");
        }
        return std::nullopt;
    }
    const QJsonObject object = json.object();
    UpdateFeed feed;
    const auto version = requiredText(object, QStringLiteral("version"), error);
    if (!version) {
        return std::nullopt;
    }
    const auto url = requiredText(object, QStringLiteral("url"), error);
    if (!url) {
        return std::nullopt;
    }
    const auto sha256 = requiredText(object, QStringLiteral("sha256"), error);
    if (!sha256) {
        return std::nullopt;
    }
    feed.version = *version;
    feed.url = *url;
    feed.sha256 = *sha256;
    feed.notes = optionalTable(object, QStringLiteral("notes"));
    feed.firmware = optionalTable(object, QStringLiteral("firmware"));
    const QJsonValue minOS = object.value(QStringLiteral("minOS"));
    if (minOS.isString()) {
        feed.minOS = minOS.toString();
    }
    return feed;
}

bool UpdateFeed::isSupported(const std::array<qint64, 3>& system) const {
    if (!minOS) {
        return true;
    }
    std::array<qint64, 3> needed{0, 0, 0};
    std::size_t count = 0;
    for (const QStringView piece : QStringView(*minOS).split(u'.', Qt::SkipEmptyParts)) {
        if (const auto number = wholeNumber(piece)) {
            if (count < needed.size()) {
                needed[count] = *number;
            }
            ++count;
        }
    }
    return count == 0 || system >= needed;
}

std::optional<QString> UpdateFeed::note(const QString& language) const {
    const QStringList pieces =
        language.toLower().split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    const QString key = pieces.isEmpty() ? QString() : pieces.first();
    if (!notes || notes->empty()) {
        return std::nullopt;
    }
    auto found = notes->find(key);
    if (found == notes->end()) {
        found = notes->find(QStringLiteral("en"));
        if (found == notes->end()) {
            return std::nullopt;
        }
    }
    const QString trimmed = found->second.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return trimmed;
}

} // namespace tavelin
