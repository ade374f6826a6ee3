#include "Platform/BluetoothSettingsProgram.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace tavelin {

namespace {

struct Candidate {
    /// A desktop name as XDG_CURRENT_DESKTOP writes it, lower-cased.
    const char* desktop;
    const char* program;
    std::array<const char*, 2> arguments;
};

// Each desktop's own Bluetooth page first; older releases of the same desktop next.
constexpr std::array candidates{
    Candidate{"gnome", "gnome-control-center", {"bluetooth", nullptr}},
    Candidate{"unity", "gnome-control-center", {"bluetooth", nullptr}},
    Candidate{"budgie", "gnome-control-center", {"bluetooth", nullptr}},
    Candidate{"kde", "systemsettings", {"kcm_bluetooth", nullptr}},
    Candidate{"kde", "kcmshell5", {"bluetooth", nullptr}},
    Candidate{"cinnamon", "cinnamon-settings", {"bluetooth", nullptr}},
    Candidate{"x-cinnamon", "cinnamon-settings", {"bluetooth", nullptr}},
    Candidate{"xfce", "blueman-manager", {nullptr, nullptr}},
    Candidate{"lxqt", "blueman-manager", {nullptr, nullptr}},
    Candidate{"mate", "blueman-manager", {nullptr, nullptr}},
};

// Works on any desktop: the last resort.
constexpr Candidate anyDesktop{"", "blueman-manager", {nullptr, nullptr}};

std::optional<BluetoothSettingsProgram> found(const Candidate& candidate,
                                              const BluetoothSettingsProgram::Finder& find) {
    const QString path = find(QString::fromLatin1(candidate.program));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    BluetoothSettingsProgram out{path, {}};
    for (const char* argument : candidate.arguments) {
        if (argument != nullptr) {
            out.arguments << QString::fromLatin1(argument);
        }
    }
    return out;
}

} // namespace

std::optional<BluetoothSettingsProgram>
BluetoothSettingsProgram::choose(const QString& currentDesktop, const Finder& find) {
    for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Plasma sessions say "KDE"; some say "Plasma" as well.
        QString desktop = name.trimmed().toLower();
        if (desktop == QLatin1String("plasma")) {
            desktop = QStringLiteral("kde");
        }
        for (const Candidate& candidate : candidates) {
            if (desktop == QLatin1String(candidate.desktop)) {
                if (auto program = found(candidate, find)) {
                    return program;
                }
            }
        }
    }
    return found(anyDesktop, find);
}

std::optional<BluetoothSettingsProgram> BluetoothSettingsProgram::forThisSession() {
    return choose(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                  [](const QString& name) { return QStandardPaths::findExecutable(name); });
}

bool BluetoothSettingsProgram::startDetached() const {
    return QProcess::startDetached(program, arguments);
}

} // namespace tavelin
