#include "Records/UpdateConfig.h"

#ifndef TAVELIN_UPDATE_HOST
#error "TAVELIN_UPDATE_HOST is set by the build"
#endif
#ifndef TAVELIN_UPDATE_PUBLIC_KEY
#error "TAVELIN_UPDATE_PUBLIC_KEY is set by the build"
#endif

namespace tavelin {

QUrl UpdateConfig::endpoint() const {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/latest.json"));
    return url;
}

bool UpdateConfig::isInstallerAddress(const QUrl& url) const {
    return url.isValid() && !url.host().isEmpty() && url.scheme() == scheme && url.host() == host &&
           url.port(-1) == port;
}

UpdateConfig UpdateConfig::standard() {
    UpdateConfig config;
    config.host = QStringLiteral(TAVELIN_UPDATE_HOST);
    const QByteArray key = QByteArray::fromHex(QByteArrayLiteral(TAVELIN_UPDATE_PUBLIC_KEY));
    if (key.size() == 32) {
        config.publicKey = key;
    }
    return config;
}

} // namespace tavelin
