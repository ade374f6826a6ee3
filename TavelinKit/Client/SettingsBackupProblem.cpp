#include "Client/SettingsBackupProblem.h"

#include <QCoreApplication>

namespace tavelin {

QString SettingsBackupProblem::message() const {
    switch (kind_) {
    case Kind::unsupportedVersion:
        // Older versions are refused with the same text: there is only one version so far,
        // and anything else was written by something newer or by hand.
        return QCoreApplication::translate(
            "SettingsBackup", "This settings file comes from a newer version of Tavelin.");
    case Kind::outOfRange:
        return QCoreApplication::translate(
            "SettingsBackup",
            "This settings file has values the earbuds do not accept. Nothing was changed.");
    case Kind::notASettingsFile:
        return QCoreApplication::translate("SettingsBackup",
                                           "This is not a Tavelin settings file.");
    case Kind::tooManyProfiles:
        return QCoreApplication::translate("SettingsBackup",
                                           "The earbuds cannot hold all the profiles in this "
                                           "file. Delete a profile and try again.");
    case Kind::notConnected:
        return QCoreApplication::translate("SettingsBackup", "Connect the earbuds first.");
    }
    return {};
}

} // namespace tavelin
