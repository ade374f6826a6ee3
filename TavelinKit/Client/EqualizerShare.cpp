#include "Client/EqualizerShare.h"

#include "Link/CustomEqualizer.h"
#include "Support/StrictUtf8.h"

#include <QByteArray>

#include <algorithm>

namespace tavelin::EqualizerShare {

namespace {

const QString scheme = QStringLiteral("tavelin");
const QString host = QStringLiteral("eq");

int clampGain(long long gain) {
    return static_cast<int>(std::clamp<long long>(gain, CustomEqualizer::gainRange.lowerBound,
                                                  CustomEqualizer::gainRange.upperBound));
}

/// A query value decoded from its percent form; nothing when the bytes are not UTF-8, so a
/// broken name is refused rather than shown with replacement characters.
std::optional<QString> decodedValue(const QByteArray& encoded) {
    return strictUtf8(QByteArray::fromPercentEncoding(encoded));
}

struct QueryItem {
    QString name;
    std::optional<QByteArray> value; // absent for an item without "="
};

/// The query split at "&", each item at its first "="; a plus sign stays a plus sign.
std::optional<std::vector<QueryItem>> queryItems(const QUrl& url) {
    if (!url.hasQuery()) {
        return std::nullopt;
    }
    std::vector<QueryItem> items;
    const QByteArray query = url.query(QUrl::FullyEncoded).toLatin1();
    for (const QByteArray& piece : query.split('&')) {
        const qsizetype equals = piece.indexOf('=');
        const QByteArray rawName = equals < 0 ? piece : piece.left(equals);
        const std::optional<QString> name = decodedValue(rawName);
        if (!name) {
            continue; // an item nobody asks for
        }
        QueryItem item{*name, std::nullopt};
        if (equals >= 0) {
            item.value = piece.mid(equals + 1);
        }
        items.push_back(std::move(item));
    }
    if (items.empty()) {
        return std::nullopt;
    }
    return items;
}

const QueryItem* firstNamed(const std::vector<QueryItem>& items, const QString& name) {
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const QueryItem& item) { return item.name == name; });
    return it == items.end() ? nullptr : &*it;
}

/// One gain: an optional sign and decimal digits, nothing else.
std::optional<int> gainOf(const QString& piece) {
    qsizetype start = 0;
    if (!piece.isEmpty() &&
        (piece.front() == QLatin1Char('+') || piece.front() == QLatin1Char('-'))) {
        start = 1;
    }
    if (piece.size() == start) {
        return std::nullopt;
    }
    for (qsizetype i = start; i < piece.size(); ++i) {
        const char16_t unit = piece[i].unicode();
        if (unit < u'0' || unit > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const long long value = piece.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt; // does not fit 64 bits
    }
    return clampGain(value);
}

} // namespace

QString linkName(const QString& name) {
    // Trimmed again after the cut: a cut that ends on a space would otherwise leave it at
    // the end, and the name read back from the link would differ from the one written.
    return CustomEqualizer::truncatedName(name.trimmed(), CustomEqualizer::maxNameBytes).trimmed();
}

std::optional<QUrl> encode(const QString& name, const std::vector<int>& gains) {
    // A name the phone stored with an invisible character that no link may carry is sent as
    // it looks, without that character: a link that every reader refuses shares nothing.
    const QString shown = linkName(CustomEqualizer::withoutRefusedCharacters(name));
    if (shown.isEmpty() || gains.size() != CustomEqualizer::bandCount) {
        return std::nullopt;
    }
    QStringList texts;
    for (const int gain : gains) {
        texts << QString::number(clampGain(gain));
    }
    // Everything but the unreserved characters is escaped in the name, so "&", "=", "+" and
    // "#" in a name cannot change what the link says.
    const QByteArray text = scheme.toLatin1() + "://" + host.toLatin1() +
                            "?n=" + QUrl::toPercentEncoding(shown) +
                            "&g=" + texts.join(QLatin1Char(',')).toLatin1();
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

std::optional<SharedProfile> decode(const QUrl& url) {
    if (!url.isValid() || url.scheme().isEmpty() || url.scheme().toLower() != scheme) {
        return std::nullopt;
    }
    if (url.host().isEmpty() || url.host().toLower() != host) {
        return std::nullopt;
    }
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != QLatin1String("/")) {
        return std::nullopt;
    }
    const auto items = queryItems(url);
    if (!items) {
        return std::nullopt;
    }
    const QueryItem* nameItem = firstNamed(*items, QStringLiteral("n"));
    const QueryItem* gainItem = firstNamed(*items, QStringLiteral("g"));
    if (nameItem == nullptr || !nameItem->value || gainItem == nullptr || !gainItem->value) {
        return std::nullopt;
    }

    const std::optional<QString> rawName = decodedValue(*nameItem->value);
    if (!rawName) {
        return std::nullopt;
    }
    SharedProfile profile;
    profile.name = linkName(*rawName);
    if (CustomEqualizer::nameFault(profile.name)) {
        return std::nullopt;
    }

    const std::optional<QString> gainText = decodedValue(*gainItem->value);
    if (!gainText) {
        return std::nullopt;
    }
    const QStringList pieces = gainText->split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (pieces.size() != static_cast<qsizetype>(CustomEqualizer::bandCount)) {
        return std::nullopt;
    }
    for (const QString& piece : pieces) {
        const std::optional<int> gain = gainOf(piece);
        if (!gain) {
            return std::nullopt;
        }
        profile.gains.push_back(*gain);
    }
    return profile;
}

} // namespace tavelin::EqualizerShare
