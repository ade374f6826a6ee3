#include "Client/TavelinAction.h"

#include <QStringList>

namespace tavelin {

std::optional<TavelinAction> parseAction(const QUrl& url) {
    if (url.scheme().toLower() != QStringLiteral("tavelin")) {
        return std::nullopt;
    }
    const QString host = url.host().toLower();
    if (host.isEmpty()) {
        return std::nullopt;
    }
    // Slashes only separate: "/off/" and "//off" name the one word "off".
    const QStringList words =
        url.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (words.size() != 1) {
        return std::nullopt;
    }
    const QString word = words.front().toLower();
    if (host == QStringLiteral("anc")) {
        if (word == QStringLiteral("off")) {
            return TavelinAction::ancOff;
        }
        if (word == QStringLiteral("on")) {
            return TavelinAction::ancOn;
        }
        if (word == QStringLiteral("awareness")) {
            return TavelinAction::ancAwareness;
        }
        if (word == QStringLiteral("toggle")) {
            return TavelinAction::ancToggle;
        }
    } else if (host == QStringLiteral("audio") && word == QStringLiteral("here")) {
        return TavelinAction::audioHere;
    }
    return std::nullopt;
}

} // namespace tavelin
