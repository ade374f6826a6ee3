#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tavelin {

/// Where updates come from and who must have signed them. The program uses the build's
/// settings; tests point it at a server of their own.
struct UpdateConfig {
    /// Always "https" for the program: the feed and the archive come only over TLS.
    QString scheme = QStringLiteral("https");
    /// The update server: the feed's host, the host an archive's address must have, and the
    /// host named when the network blocks it.
    QString host;
    /// -1: the scheme's port.
    int port = -1;
    /// The publisher's Ed25519 public key (32 bytes); empty when the build has none, and
    /// then no download is ever accepted.
    QByteArray publicKey;

    /// scheme://host[:port]/latest.json
    QUrl endpoint() const;
    /// Whether an archive's address is on the update server: the same scheme, host and port.
    bool isInstallerAddress(const QUrl& url) const;

    /// The build's settings.
    static UpdateConfig standard();
};

} // namespace tavelin
