#pragma once

#include <QString>

namespace tavelin {

/// Who a sound-server stream belongs to, from the properties the stream carries. The
/// automation's tables name applications by reverse-DNS identifiers; the Linux names of the
/// applications it knows (players, call applications, alert sounds) are translated to those
/// identifiers here so the tables work unchanged.
struct LinuxAppIdentity {
    QString applicationId; // "application.id"
    QString processBinary; // "application.process.binary"
    QString processId;     // "application.process.id"
    QString processHost;   // "application.process.host"
    QString mediaRole;     // "media.role"

    /// The identifier the automation sees; empty when the stream names no application.
    /// A stream of this very process (same process id, same host when the stream names one)
    /// is this program's own.
    QString bundleIdentifier(qint64 ownProcessId, const QString& ownHost) const;
};

} // namespace tavelin
