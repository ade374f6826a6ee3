// A second start hands its "tavelin:" URLs over a local socket, and every URL is then
// read as an action or a shared profile. The message and the URLs come from whoever
// started the program: decoding must never crash, what is accepted survives a round trip,
// and only the program's own URLs get through.
#include "Client/EqualizerShare.h"
#include "Client/TavelinAction.h"
#include "Tavelin/HandOverMessage.h"

#include <cstdint>
#include <cstdlib>

using namespace tavelin;

namespace {

void readURL(const QUrl& url) {
    if (parseAction(url) && url.scheme().toLower() != QStringLiteral("tavelin")) {
        std::abort();
    }
    (void)EqualizerShare::decode(url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The bytes as one URL, as the command line would give it.
    readURL(QUrl(QString::fromUtf8(bytes)));
    readURL(QUrl::fromEncoded(bytes, QUrl::StrictMode));
    (void)HandOverMessage::fromArguments(QString::fromUtf8(bytes).split(QLatin1Char('\n')));

    const auto message = HandOverMessage::decode(bytes);
    if (!message) {
        return 0;
    }
    for (const QUrl& url : message->urls) {
        if (!HandOverMessage::isProgramURL(url)) {
            std::abort();
        }
        readURL(url);
    }
    // Handed over once more, the message says the same: the same URLs mean the same
    // actions and profiles, and its text no longer changes. (A URL may come back in another
    // spelling, as "#" inside a fragment written "%23".)
    const QByteArray encoded = message->encode();
    const auto again = HandOverMessage::decode(encoded);
    if (!again || again->show != message->show || again->urls.size() != message->urls.size() ||
        again->encode() != encoded) {
        std::abort();
    }
    for (qsizetype i = 0; i < again->urls.size(); ++i) {
        if (parseAction(again->urls[i]) != parseAction(message->urls[i]) ||
            EqualizerShare::decode(again->urls[i]) != EqualizerShare::decode(message->urls[i])) {
            std::abort();
        }
    }
    return 0;
}
