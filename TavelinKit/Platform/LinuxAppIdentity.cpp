#include "Platform/LinuxAppIdentity.h"

#include "Automation/ComputerPlayback.h"

#include <array>
#include <utility>

namespace tavelin {

namespace {

// Linux names (process binaries and Flatpak application ids) of applications that the
// automation's tables know under another identifier.
constexpr std::array<std::pair<const char*, const char*>, 6> knownApplications = {{
    {"spotify", "com.spotify.client"},
    {"com.spotify.Client", "com.spotify.client"},
    {"zoom", "us.zoom.xos"},
    {"teams", "com.microsoft.teams"},
    {"teams-for-linux", "com.microsoft.teams"},
    {"com.microsoft.Teams", "com.microsoft.teams"},
}};

} // namespace

QString LinuxAppIdentity::bundleIdentifier(qint64 ownProcessId, const QString& ownHost) const {
    bool idRead = false;
    const qint64 pid = processId.toLongLong(&idRead);
    if (idRead && pid == ownProcessId && (processHost.isEmpty() || processHost == ownHost)) {
        return ComputerPlayback::ownBundleIdentifier;
    }
    // Desktop alert sounds (libcanberra and the like) are the system's sounds, never music.
    if (mediaRole == QLatin1String("event")) {
        return QStringLiteral("systemsoundserverd");
    }
    const QString name = applicationId.isEmpty() ? processBinary : applicationId;
    for (const auto& [linuxName, identifier] : knownApplications) {
        if (name == QLatin1String(linuxName)) {
            return QString::fromLatin1(identifier);
        }
    }
    return name;
}

} // namespace tavelin
